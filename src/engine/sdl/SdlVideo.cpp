#include "engine/sdl/SdlVideo.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "engine/sdl/WaylandSeat.h"

namespace engine::sdl {

namespace {

std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Why the Wayland display cannot be used, said before SDL tries: empty when it may be.
std::string waylandRefusal(const std::string& driver, const std::string& wayland) {
    const bool meant = driver.rfind("wayland", 0) == 0 || (driver.empty() && !wayland.empty());
    if (!meant) return "";
    // A display named by a path needs no runtime folder; one named by a name is a socket
    // there, and without it libwayland only prints a line of its own and SDL "not available".
    if (variable("XDG_RUNTIME_DIR").empty() && (wayland.empty() || wayland.front() != '/'))
        return "XDG_RUNTIME_DIR is not set, and the Wayland display's socket is looked for there";
    // SDL before 2.30 crashes in its start-up on a compositor without a seat (a headless
    // one, or a box whose compositor found no keyboard or remote).
    SDL_version linked;
    SDL_GetVersion(&linked);
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 30, 0) && !waylandOffersSeat())
        return "the Wayland compositor offers no seat, no keyboard or remote, and SDL " +
               std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
               std::to_string(linked.patch) + " cannot start without one";
    return "";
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
    if (const std::string why = waylandRefusal(driver, wayland); !why.empty())
        return "cannot open the display " + named + " (" + why + ")";
    // Stop signals are the program's to handle: SDL's own handler would turn them into a
    // quit event that only a window's event loop reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
