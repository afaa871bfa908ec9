/*
 * Derives a node's drawing state from its parent's, so states must be computed from the root
 * downwards.
 */
#include "engine/DrawState.h"

#include "engine/Node.h"

namespace engine {

DrawState DrawState::of(const Node& node, const DrawState& parent) {
    DrawState s;
    s.world = parent.world.then(node.nodeToParentTransform());
    // Integer division rounds down: 128 under 128 gives 64, and 1 under 128 gives 0, which hides
    // the node.
    s.opacity = parent.opacity * node.opacity() / 255;
    s.visible = parent.visible && node.isVisible() && s.opacity > 0;
    s.clip = parent.clip;
    if (node.clipsDescendants()) {
        Size size = node.contentSize();
        s.clip = s.clip.intersection(s.world.apply(Rect{0, 0, size.width, size.height}));
    }
    return s;
}

} // namespace engine
