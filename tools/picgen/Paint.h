#pragma once

#include "picgen/Canvas.h"
#include "picgen/Picture.h"
#include "picgen/Text.h"

namespace picgen {

// Paints one picture of the table onto a canvas of the picture's size.
void paint(const Picture& picture, Canvas& canvas, TextPainter& text);

// Paints the picture into a new canvas and hands it over as an RGBA32 surface.
SurfacePtr render(const Picture& picture, TextPainter& text);

// The painters by family; `paint` chooses among them by kind.
void paintGround(const Picture& p, Canvas& c, TextPainter& text);    // backgrounds, splash, brand, overlays
void paintPlate(const Picture& p, Canvas& c, TextPainter& text);     // frames, highlights, panels, badges, lines
void paintControl(const Picture& p, Canvas& c, TextPainter& text);   // tabs, buttons, keys, glyphs, spinner

}  // namespace picgen
