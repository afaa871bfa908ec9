// Recommendation replies, as the way home builds the home scene from them.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("recommend", data, size);
}
