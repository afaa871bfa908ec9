// The version reply, as the update check offers, downloads and verifies an update.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("version", data, size);
}
