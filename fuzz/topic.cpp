// A topic's titles, as the topic scene shows them.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("topic", data, size);
}
