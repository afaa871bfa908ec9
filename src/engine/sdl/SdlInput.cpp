/*
 * Turns SDL's event queue into the engine's keys and flags. A caller can sleep in waitForInput,
 * then drain the queue with pollInput; wakeInputWait ends the sleep by queueing an event.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

namespace engine::sdl {

std::optional<Key> keyForSdl(int code) {
    switch (code) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_m:
    case SDLK_MENU:
    case SDLK_APPLICATION: return Key::Menu;
    default: return std::nullopt;
    }
}

InputEvents pollInput() {
    InputEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: out.quit = true; break;
        case SDL_KEYDOWN:
            if (auto key = keyForSdl(e.key.keysym.sym)) {
                // Stamped once, at the first key that maps; with no such key readAt keeps its
                // default. Repeats of a held key are added like fresh presses.
                if (out.keys.empty()) out.readAt = std::chrono::steady_clock::now();
                out.keys.push_back(*key);
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                out.exposed = true;
            break;
        default: break;
        }
    }
    return out;
}

// Passing null leaves the event queued for pollInput. False means a timeout or an error.
bool waitForInput(int timeoutMs) { return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1; }

void wakeInputWait() {
    // An event of the program's own, which pollInput passes over.
    static const Uint32 type = SDL_RegisterEvents(1);
    SDL_Event wake{};
    wake.type = type;
    // SDL copies the event into its queue, so a local is enough.
    SDL_PushEvent(&wake);
}

} // namespace engine::sdl
