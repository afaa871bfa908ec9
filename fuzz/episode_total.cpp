// Episode totals, as the personal page checks its subscriptions for new episodes.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("episode_total", data, size);
}
