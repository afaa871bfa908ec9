/*
 * Small helpers for straight-alpha colours, which the painters use to derive shades from one
 * another.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace picgen {

// Straight (non-premultiplied) colour with components in 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Channels run 0..255 but alpha is already 0..1; nothing is clamped.
constexpr Rgba rgb(int r, int g, int b, float a = 1.0f) {
    return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
}

constexpr Rgba withAlpha(Rgba c, float a) { return Rgba{c.r, c.g, c.b, a}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline Rgba mix(Rgba x, Rgba y, float t) {
    t = clamp01(t);
    return Rgba{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
}

inline Rgba scaleAlpha(Rgba c, float k) { return Rgba{c.r, c.g, c.b, c.a * k}; }

// The white and the black below borrow c's own alpha, so mixing changes the colour but never the
// opacity.
inline Rgba lighten(Rgba c, float t) { return mix(c, Rgba{1, 1, 1, c.a}, t); }
inline Rgba darken(Rgba c, float t) { return mix(c, Rgba{0, 0, 0, c.a}, t); }

}  // namespace picgen
