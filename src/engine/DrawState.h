#pragma once

#include "engine/Geometry.h"

namespace engine {

class Node;

// What a node inherits from the nodes above it when drawn: where it is on the screen,
// how opaque it is, whether it is shown at all, and the clip it is drawn in.
struct DrawState {
    Affine world;
    unsigned opacity = 255;
    bool visible = true;
    Rect clip{0, 0, 1920, 1080};

    static DrawState screen(Size size) { return {Affine{}, 255, true, Rect{0, 0, size.width, size.height}}; }
    // The state of `node` itself, a child of a node drawn in `parent`.
    static DrawState of(const Node& node, const DrawState& parent);
};

} // namespace engine
