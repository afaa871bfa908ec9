/*
 * Reads painted pixels back and turns the finished canvas into an 8-bit surface. at() undoes the
 * premultiplication, and toSurface() takes every pixel through it, adds a threshold that depends
 * only on position, and rounds.
 */
#include "picgen/Canvas.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace picgen {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
}

Rgba Canvas::at(int x, int y) const {
    const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
    // An empty pixel has no colour to recover, and dividing by its alpha would be a division by
    // zero.
    if (p[3] <= 0.0f) return Rgba{};
    return Rgba{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

namespace {

// Ordered 4x4 Bayer threshold in -0.5..0.5 of one 8-bit step.
float dither(int x, int y) {
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Entry 0 gives -0.46875 and entry 15 gives +0.46875, so an exact 8-bit value still rounds to
    // itself.
    return (static_cast<float>(bayer[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f;
}

uint8_t toByte(float v, float d) {
    const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f + d;
    return static_cast<uint8_t>(std::clamp(std::lround(scaled), 0L, 255L));
}

}  // namespace

SurfacePtr Canvas::toSurface() const {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
    for (int y = 0; y < height_; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < width_; ++x) {
            const Rgba c = at(x, y);
            // One threshold serves all channels, so a grey pixel stays grey.
            const float d = dither(x, y);
            uint8_t* out = row + x * 4;
            const uint8_t alpha = toByte(c.a, c.a < 1.0f ? d : 0.0f);
            // Pixels that round to fully transparent lose their colour too, leaving no stray hue
            // behind.
            if (alpha == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            out[0] = toByte(c.r, d);
            out[1] = toByte(c.g, d);
            out[2] = toByte(c.b, d);
            out[3] = alpha;
        }
    }
    return surface;
}

}  // namespace picgen
