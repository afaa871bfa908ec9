#pragma once

#include <cstdint>
#include <vector>

#include "engine/sdl/PixelRect.h"

namespace engine::sdl {

// Stretches a picture onto a target of another size by bilinear filtering. Each target
// pixel depends only on its own position and the source pixels under it, so scaling just
// the part of the target that a changed source rectangle reaches gives the same pixels as
// scaling everything again.
class SurfaceScaler {
public:
    void setSizes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

    // The target pixels whose value depends on any pixel of `source`.
    PixelRect reach(const PixelRect& source) const;
    // Fills `target` (32-bit pixels 0xXXRRGGBB) inside `area` from `source`.
    void scale(const std::uint32_t* source, int sourcePitch, std::uint32_t* target, int targetPitch,
               const PixelRect& area) const;

private:
    struct Tap {
        int index; // first of the two source pixels
        unsigned weight; // of the second, 0..256
    };
    static std::vector<Tap> taps(int source, int target);
    static void span(const std::vector<Tap>& taps, int sourceFirst, int sourceEnd, int& first, int& end);

    int sourceWidth_ = 0, sourceHeight_ = 0;
    std::vector<Tap> columns_, rows_;
};

} // namespace engine::sdl
