#pragma once

#include "picgen/Color.h"

// The portal's one dark ten-foot theme: deep navy grounds, a cyan accent (the two highlight
// colours the screens use for chosen text) and white captions.
namespace picgen::theme {

constexpr Rgba accent = rgb(0, 174, 255);
constexpr Rgba accentLight = rgb(93, 223, 255);
constexpr Rgba deepBlue = rgb(0, 104, 210);
constexpr Rgba groundTop = rgb(13, 22, 42);
constexpr Rgba groundBottom = rgb(5, 8, 17);
constexpr Rgba panel = rgb(20, 33, 58, 0.94f);
constexpr Rgba plate = rgb(24, 39, 66, 0.9f);
constexpr Rgba rim = rgb(72, 104, 146, 0.85f);
constexpr Rgba white = rgb(255, 255, 255);
constexpr Rgba textDim = rgb(172, 188, 210);
constexpr Rgba ink = rgb(16, 40, 76);
constexpr Rgba paper = rgb(236, 241, 248);
constexpr Rgba gold = rgb(236, 172, 52);
constexpr Rgba slate = rgb(86, 110, 142);
constexpr Rgba ember = rgb(255, 112, 40);
constexpr Rgba red = rgb(232, 56, 72);
constexpr Rgba veil = rgb(4, 8, 17, 0.80f);
constexpr Rgba none = rgb(0, 0, 0, 0.0f);

// The focus look: a near-white ring, which stands out on the dark ground and on dark and
// saturated posters, parted from light posters by a near-black edge.
constexpr Rgba focusWhite = rgb(240, 252, 255);
constexpr Rgba focusEdge = rgb(4, 10, 24);

}  // namespace picgen::theme
