// An actor's details, as the actor detail scene shows them.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("actor", data, size);
}
