#pragma once

#include "engine/Geometry.h"

namespace engine {

class Node;

// What a node inherits from the nodes above it when drawn: where it is on the screen,
// how opaque it is, whether it is shown at all, and the clip it is drawn in.
//
// Where it is comes twice: `world`, node to screen, and the same split into whole points
// (`offset`) and the rest (`local`, whose translation lies in [0, 1)). A node is drawn with
// `local` and its offset handed to the graphics apart, so that a node moved by whole points
// (a scrolled tile) draws exactly the pixels it drew before, moved: float sums of a
// position and a part's place would round differently at another position.
struct DrawState {
    Affine world;
    Affine local;
    Offset offset;
    unsigned opacity = 255;
    bool visible = true;
    Rect clip{0, 0, 1920, 1080};

    static DrawState screen(Size size) {
        return {Affine{}, Affine{}, Offset{}, 255, true, Rect{0, 0, size.width, size.height}};
    }
    // The state of `node` itself, a child of a node drawn in `parent`.
    static DrawState of(const Node& node, const DrawState& parent);
};

} // namespace engine
