// Play replies, handed on to the player from the movie scene and the episode picker, and
// read by the built-in player.
#include <cstdlib>

#include "FuzzPortal.h"
#include "ReplyScenarios.h"
#include "player/PlayText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = fuzzing::splitInput(data, size).body;
    const player::PlayItem item = player::readPlayText(reply);
    if (!item.address.empty() && item.address.find("http") != 0) std::abort(); // only web addresses are opened
    (void)item.resumeKey();
    return fuzzing::runReply("play", data, size);
}
