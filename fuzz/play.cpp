// Play replies, handed on to the player from the movie scene and the episode picker.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("play", data, size);
}
