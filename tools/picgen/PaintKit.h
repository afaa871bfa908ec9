#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picgen/Glow.h"
#include "picgen/Picture.h"
#include "picgen/Shapes.h"

// Building blocks shared by the painters, so that every plate, rim and glow of the theme is
// drawn the same way.
namespace picgen {

// A lit plate: outer glow (when `glowRadius` > 0), a gradient from a lighter top to a darker
// bottom, a soft sheen on the upper half and a bright rim.
void litPlate(Canvas& canvas, Rect body, float radius, Rgba fill, Rgba rim, int glowRadius);

// Makes `layer` a picture meant to be drawn twice, one copy over the other: two copies over
// `ground` look as the layer did drawn once, and one copy lets what is under it show
// through. Where the layer is more opaque than `most`, two copies give its colour at `most`
// and one at about half of that.
void splitInTwo(Canvas& layer, Rgba ground, float most);

// Lays `layer` over `canvas`, pixel for pixel (same sizes).
void lay(Canvas& canvas, const Canvas& layer);

// A quiet plate: a gentle gradient and a thin rim.
void plainPlate(Canvas& canvas, Rect body, float radius, Rgba fill, Rgba rim);

// A soft radial light: alpha falls from `colour.a` at the centre to nothing at `radius`.
void radialLight(Canvas& canvas, float cx, float cy, float radius, Rgba colour);

// The brand mark: a rounded square in the accent ramp with a play symbol.
void brandMark(Canvas& canvas, Rect box);

// An icon inside `box` (square icons use the largest centred square).
void drawIcon(Canvas& canvas, Icon icon, Rect box, Rgba colour);

std::vector<std::string> splitLines(std::string_view text);

}  // namespace picgen
