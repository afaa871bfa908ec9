#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

// A frame's pixels taken out of the canvas, 32-bit ARGB rows without gaps, so that they can
// be encoded away from the thread that draws.
struct FrameCopy {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// The pixels as the bytes of an RGB PNG file; empty when they cannot be encoded. Safe on
// any thread: it touches nothing but its arguments.
std::string encodePng(const std::uint32_t* argb, int width, int height);

} // namespace engine::sdl
