#pragma once

#include <string>

namespace engine::sdl {

// Opens SDL's video and events for a window on the display the environment names
// (SDL_VIDEODRIVER, else WAYLAND_DISPLAY, else DISPLAY). Returns an empty string, or why
// no display could be opened; SDL's off-screen drivers count as none unless asked for.
std::string openVideo();

} // namespace engine::sdl
