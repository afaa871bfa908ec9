// Channel lists, as the movies, series, animation and variety pages show them slice by slice.
#include "ReplyScenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runReply("channel_list", data, size);
}
