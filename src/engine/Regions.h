#pragma once

#include <vector>

#include "engine/Geometry.h"

namespace engine {

// Sets of screen rectangles as the frame painter keeps them: none overlapping another.
namespace regions {

// Widened to whole points and one more each way, so that anti-aliased edges are in it too.
Rect outward(const Rect& r);
// The pixels a picture drawn over `r` surely covers, those whose centre lies inside it
// and not within a float's rounding of its edge, as whole points.
Rect surelyCovered(const Rect& r);
Rect moved(const Rect& r, Offset by);
// The parts of `r` outside `hole`: bands below and above it, then left and right of it.
void subtract(const Rect& r, const Rect& hole, std::vector<Rect>& out);
// Adds `r` so that no two regions overlap. Overlapping regions fold into their bounding
// box when that adds little; otherwise only the parts of `r` outside the other are kept.
void add(std::vector<Rect>& set, Rect r);
// Adds exactly what `r` covers and no point more, in pieces that overlap nothing in `set`.
void addExactly(std::vector<Rect>& set, const Rect& r);
// Joins neighbours that almost touch, never where the joined box would reach into a third.
void joinNeighbours(std::vector<Rect>& set);
float area(const std::vector<Rect>& set);

} // namespace regions

} // namespace engine
