#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "engine/Keys.h"

union SDL_Event;

namespace engine::sdl {

// The remote as SDL sees it: remotes that appear as keyboards (IR receivers, HDMI-CEC
// bridges) work unchanged.
std::optional<Key> keyForSdl(int sdlKeycode);

struct InputEvents {
    std::vector<Key> keys;
    std::chrono::steady_clock::time_point readAt; // when SDL handed over the keys
    bool quit = false;
    bool exposed = false;
};

// Drains SDL's event queue without waiting.
InputEvents pollInput();
// Waits up to `timeoutMs` for an event (so an idle portal sleeps instead of spinning).
bool waitForInput(int timeoutMs);
// Ends a waitForInput now or the next one at once. Any thread.
void wakeInputWait();

} // namespace engine::sdl
