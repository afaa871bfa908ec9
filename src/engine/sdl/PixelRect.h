#pragma once

#include <vector>

namespace engine::sdl {

// A rectangle of pixels, top-left origin, half-open.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    long area() const { return empty() ? 0 : long(w) * h; }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    PixelRect united(const PixelRect& o) const;
    PixelRect clippedTo(int width, int height) const;
    bool operator==(const PixelRect&) const = default;
};

// Pixels of the last frame that a frame moved by whole pixels: each rectangle (where they
// lie now) took what lay (dx, dy) before it, before anything of the frame was drawn.
struct MovedPixels {
    std::vector<PixelRect> rects;
    int dx = 0, dy = 0;
    bool empty() const { return rects.empty(); }
};

// Adds `r` to `rects`, folding together whatever overlaps, so that no pixel is listed twice.
void addMerged(std::vector<PixelRect>& rects, PixelRect r);

} // namespace engine::sdl
