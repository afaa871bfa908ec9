// The live channel list, as the live page shows it and hands it to the player, and as the
// built-in player reads its channels.
#include "FuzzPortal.h"
#include "ReplyScenarios.h"
#include "player/PlayText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)player::readChannels(fuzzing::splitInput(data, size).body);
    return fuzzing::runReply("live_list", data, size);
}
