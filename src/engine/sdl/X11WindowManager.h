#pragma once

struct SDL_Window;

namespace engine::sdl {

// Whether a window manager runs on the X display of `window` (one that announces itself
// the standard way, on the root window). False for windows on other video drivers.
bool x11WindowManagerRuns(SDL_Window* window);

} // namespace engine::sdl
