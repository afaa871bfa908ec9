#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "picgen/Color.h"

namespace picgen {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture being painted. Pixels are kept as premultiplied floats so that soft glows and
// many translucent layers accumulate without 8-bit rounding; the result is handed over as an
// RGBA32 SDL surface. Coordinates are pixels, origin top-left, y down.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Composites colour c (straight alpha) over the pixel, weighted by coverage 0..1.
    void blend(int x, int y, Rgba c, float coverage = 1.0f) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        const float a = c.a * coverage;
        if (a <= 0.0f) return;
        float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
        const float keep = 1.0f - a;
        p[0] = c.r * a + p[0] * keep;
        p[1] = c.g * a + p[1] * keep;
        p[2] = c.b * a + p[2] * keep;
        p[3] = a + p[3] * keep;
    }

    // Makes the pixel fully transparent.
    void erase(int x, int y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
        p[0] = p[1] = p[2] = p[3] = 0.0f;
    }

    // Straight-alpha colour of a pixel.
    Rgba at(int x, int y) const;

    // Converts to an 8-bit RGBA32 surface. A tiny fixed dither breaks up the banding of the
    // long, subtle gradients of the backgrounds while keeping the output reproducible.
    SurfacePtr toSurface() const;

private:
    int width_;
    int height_;
    std::vector<float> px_;
};

}  // namespace picgen
