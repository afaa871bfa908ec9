// The live channel list, as the live page shows it and hands it to the player.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("live_list", data, size);
}
