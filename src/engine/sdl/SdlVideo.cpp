#include "engine/sdl/SdlVideo.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace engine::sdl {

namespace {

std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

} // namespace

std::string openVideo() {
    std::string driver = variable("SDL_VIDEODRIVER"), wayland = variable("WAYLAND_DISPLAY"), x = variable("DISPLAY");
    std::string named = !driver.empty()    ? "SDL_VIDEODRIVER=" + driver
                        : !wayland.empty() ? "WAYLAND_DISPLAY=" + wayland
                                           : "DISPLAY=" + x;
    // With only DISPLAY set, X is meant: trying the others first only adds their complaints
    // (Wayland's about XDG_RUNTIME_DIR) and, failing all, an invisible off-screen window.
    if (driver.empty() && wayland.empty() && !x.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // The window's presents run on a thread of their own while the main thread reads events
    // from the same X connection; Xlib must know before its first call.
    XInitThreads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return "cannot open the display " + named + " (" + SDL_GetError() + ")";
    const char* current = SDL_GetCurrentVideoDriver();
    bool offscreen = current && (std::strcmp(current, "offscreen") == 0 || std::strcmp(current, "dummy") == 0);
    if (offscreen && driver.empty()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return "cannot open the display " + named + " (SDL found only its off-screen driver)";
    }
    return "";
}

} // namespace engine::sdl
