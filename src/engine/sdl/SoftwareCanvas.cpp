#include "engine/sdl/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

SoftwareCanvas::SoftwareCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0xFF000000u),
      clip_{0, 0, width, height} {}

// A pixel belongs to a rectangle when its centre lies inside it.
SoftwareCanvas::Span SoftwareCanvas::toPixels(const Rect& r) const {
    double top = static_cast<double>(height_) - r.top();
    double bottom = static_cast<double>(height_) - r.y;
    return {static_cast<int>(std::ceil(r.x - 0.5)), static_cast<int>(std::ceil(top - 0.5)),
            static_cast<int>(std::ceil(r.right() - 0.5)), static_cast<int>(std::ceil(bottom - 0.5))};
}

void SoftwareCanvas::setClip(const Rect& designRect) {
    // A fill that waits keeps its own span: the drawing that follows decides about it.
    Span s = toPixels(designRect);
    clip_ = {std::max(0, s.x0), std::max(0, s.y0), std::min(width_, s.x1), std::min(height_, s.y1)};
}

void SoftwareCanvas::fill(Color3B c) {
    flush();
    fillColor_ = 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    fillSpan_ = clip_;
    fillWaits_ = true;
}

void SoftwareCanvas::flush() {
    if (!fillWaits_) return;
    fillWaits_ = false;
    for (int y = fillSpan_.y0; y < fillSpan_.y1; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        std::fill(row + fillSpan_.x0, row + std::max(fillSpan_.x0, fillSpan_.x1), fillColor_);
    }
}

static inline std::uint32_t div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

bool isOpaque(const PixelView& view) {
    if (!view.pixels) return false;
    std::uint32_t all = 0xFF000000u;
    for (int y = 0; y < view.height; ++y) {
        const std::uint32_t* row = view.pixels + static_cast<std::size_t>(y) * view.pitch;
        for (int x = 0; x < view.width; ++x) all &= row[x];
        if ((all & 0xFF000000u) != 0xFF000000u) return false;
    }
    return true;
}

void SoftwareCanvas::draw(const PixelView& src, const Rect& sr, const Rect& dest, Color3B tint,
                          std::uint8_t alpha) {
    if (!src.pixels || src.width <= 0 || src.height <= 0 || dest.empty() || sr.empty() || alpha == 0) return;
    Span d = toPixels(dest);
    int x0 = std::max(d.x0, clip_.x0), x1 = std::min(d.x1, clip_.x1);
    int y0 = std::max(d.y0, clip_.y0), y1 = std::min(d.y1, clip_.y1);
    if (x0 >= x1 || y0 >= y1) return;

    // Source limits, clamped into the picture.
    int sx0 = std::clamp(static_cast<int>(std::floor(sr.x)), 0, src.width - 1);
    int sy0 = std::clamp(static_cast<int>(std::floor(sr.y)), 0, src.height - 1);
    int sx1 = std::clamp(static_cast<int>(std::ceil(sr.right())) - 1, sx0, src.width - 1);
    int sy1 = std::clamp(static_cast<int>(std::ceil(sr.top())) - 1, sy0, src.height - 1);
    double destTop = static_cast<double>(height_) - dest.top();
    double kx = sr.w / dest.w, ky = sr.h / dest.h;

    columnMap_.resize(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        int u = static_cast<int>(std::floor(sr.x + (x + 0.5 - dest.x) * kx));
        columnMap_[static_cast<std::size_t>(x - x0)] = std::clamp(u, sx0, sx1);
    }
    const bool plain = tint == kWhite && alpha == 255;
    if (fillWaits_) {
        const bool covers = plain && src.opaque && x0 <= fillSpan_.x0 && x1 >= fillSpan_.x1 && y0 <= fillSpan_.y0 &&
                            y1 >= fillSpan_.y1;
        if (covers)
            fillWaits_ = false;
        else
            flush();
    }
    if (plain && src.opaque) {
        // Most of a frame's pixels: posters and backdrops, copied as they are. Columns that
        // follow each other in the picture are copied as a block.
        const int count = x1 - x0;
        const bool contiguous = columnMap_.back() - columnMap_.front() == count - 1;
        for (int y = y0; y < y1; ++y) {
            int v = std::clamp(static_cast<int>(std::floor(sr.y + (y + 0.5 - destTop) * ky)), sy0, sy1);
            const std::uint32_t* srow = src.pixels + static_cast<std::size_t>(v) * src.pitch;
            std::uint32_t* drow = pixels_.data() + static_cast<std::size_t>(y) * width_ + x0;
            if (contiguous) {
                std::copy_n(srow + columnMap_.front(), count, drow);
            } else {
                const int* map = columnMap_.data();
                for (int i = 0; i < count; ++i) drow[i] = srow[map[i]];
            }
        }
        return;
    }
    const std::uint32_t tr = tint.r, tg = tint.g, tb = tint.b, am = alpha;
    for (int y = y0; y < y1; ++y) {
        int v = std::clamp(static_cast<int>(std::floor(sr.y + (y + 0.5 - destTop) * ky)), sy0, sy1);
        const std::uint32_t* srow = src.pixels + static_cast<std::size_t>(v) * src.pitch;
        std::uint32_t* drow = pixels_.data() + static_cast<std::size_t>(y) * width_;
        const int* map = columnMap_.data() - x0;
        for (int x = x0; x < x1; ++x) {
            std::uint32_t s = srow[map[x]];
            std::uint32_t sa = s >> 24;
            if (plain) {
                if (sa == 255) {
                    drow[x] = s;
                    continue;
                }
                if (sa == 0) continue;
            } else {
                sa = div255(sa * am);
                if (sa == 0) continue;
            }
            std::uint32_t sr8 = (s >> 16) & 0xFF, sg8 = (s >> 8) & 0xFF, sb8 = s & 0xFF;
            if (!plain) {
                sr8 = div255(sr8 * tr);
                sg8 = div255(sg8 * tg);
                sb8 = div255(sb8 * tb);
            }
            std::uint32_t dp = drow[x];
            std::uint32_t ia = 255 - sa;
            std::uint32_t r = div255(sr8 * sa + ((dp >> 16) & 0xFF) * ia);
            std::uint32_t g = div255(sg8 * sa + ((dp >> 8) & 0xFF) * ia);
            std::uint32_t b = div255(sb8 * sa + (dp & 0xFF) * ia);
            drow[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}

} // namespace engine::sdl
