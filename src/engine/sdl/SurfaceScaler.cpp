/*
 * Scales pictures through tables worked out in advance, one for columns and one for rows.
 * setSizes() stores for each target position the first source pixel and the weight of its
 * neighbour; reach() searches these tables and scale() mixes by them, so both agree on which
 * pixels matter. Sizes have to be set first, and an area given to scale() must lie within the
 * target size.
 */
#include "engine/sdl/SurfaceScaler.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

std::vector<SurfaceScaler::Tap> SurfaceScaler::taps(int source, int target) {
    std::vector<Tap> out(static_cast<std::size_t>(std::max(0, target)));
    double k = double(source) / target;
    for (int i = 0; i < target; ++i) {
        // Pixel centres line up: the target pixel's centre maps onto the source grid.
        double s = std::clamp((i + 0.5) * k - 0.5, 0.0, double(source - 1));
        int first = std::min(static_cast<int>(std::floor(s)), source - 1);
        // Going from 2 pixels to 4, k is 0.5: i = 1 gives s = 0.25, so pixel 0 with weight 64, and
        // i = 3 gives 1.25, clamped to 1, so pixel 1 alone.
        unsigned weight = static_cast<unsigned>(std::lround((s - first) * 256));
        if (first == source - 1) weight = 0;
        out[static_cast<std::size_t>(i)] = {first, weight};
    }
    return out;
}

void SurfaceScaler::setSizes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    columns_ = taps(sourceWidth, targetWidth);
    rows_ = taps(sourceHeight, targetHeight);
}

// The target pixels [first, end) that read any source pixel of [sourceFirst, sourceEnd).
void SurfaceScaler::span(const std::vector<Tap>& taps, int sourceFirst, int sourceEnd, int& first, int& end) {
    auto reads = [&](const Tap& t) {
        int last = t.weight ? t.index + 1 : t.index;
        return last >= sourceFirst && t.index < sourceEnd;
    };
    first = end = 0;
    int n = static_cast<int>(taps.size());
    int i = 0;
    while (i < n && !reads(taps[static_cast<std::size_t>(i)])) ++i;
    // Source positions never go back as the target index grows, so the readers form one unbroken
    // run. When shrinking, the run can be empty: from 4 pixels to 1 only pixels 1 and 2 are read,
    // and a change in pixel 0 reaches nothing.
    first = i;
    while (i < n && reads(taps[static_cast<std::size_t>(i)])) ++i;
    end = i;
}

PixelRect SurfaceScaler::reach(const PixelRect& source) const {
    int x0, x1, y0, y1;
    span(columns_, source.x, source.right(), x0, x1);
    span(rows_, source.y, source.bottom(), y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Needs w within 0..256. The weights add up to 256, so a channel's product is at most 255 * 256
// and does not spill into the next channel or out of 32 bits. The top byte of the result is zero.
static inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, unsigned w) {
    // Red and blue in one step, green in another, each channel weighted in 8 bits.
    std::uint32_t rb = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    std::uint32_t g = (((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return rb | g;
}

void SurfaceScaler::scale(const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch,
                          const PixelRect& area) const {
    for (int y = area.y; y < area.bottom(); ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        const std::uint32_t* top = source + static_cast<std::size_t>(row.index) * sourcePitch;
        // With weight 0 both pointers name the same row, which keeps the last source row from
        // reading beyond the picture.
        const std::uint32_t* below = row.weight ? top + sourcePitch : top;
        std::uint32_t* out = target + static_cast<std::size_t>(y) * targetPitch;
        for (int x = area.x; x < area.right(); ++x) {
            const Tap& col = columns_[static_cast<std::size_t>(x)];
            int right = col.weight ? col.index + 1 : col.index;
            std::uint32_t upper = mix(top[col.index], top[right], col.weight);
            std::uint32_t lower = mix(below[col.index], below[right], col.weight);
            out[x] = 0xFF000000u | mix(upper, lower, row.weight);
        }
    }
}

} // namespace engine::sdl
