// A title's actor list, as the actor list scene shows it.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("actor_list", data, size);
}
