#pragma once

namespace engine::sdl {

// Whether the Wayland compositor that WAYLAND_DISPLAY names offers a seat (a keyboard, a
// remote). Yes when it cannot be asked: SDL then says why it cannot connect.
bool waylandOffersSeat();

} // namespace engine::sdl
