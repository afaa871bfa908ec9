#include "engine/DrawState.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {

// Places further out than this keep their whole translation in `local`: no screen is that
// large, and the whole points must stay far inside an int.
constexpr float kFarthestSplit = 1 << 22;

// The whole points of `t`, leaving its fraction; exact for every float within reach.
int wholePart(float& t) {
    if (!(std::fabs(t) < kFarthestSplit)) return 0;
    const float whole = std::floor(t);
    t -= whole;
    return static_cast<int>(whole);
}

} // namespace

DrawState DrawState::of(const Node& node, const DrawState& parent) {
    DrawState s;
    s.local = parent.local.then(node.nodeToParentTransform());
    s.offset = parent.offset;
    s.offset.x += wholePart(s.local.tx);
    s.offset.y += wholePart(s.local.ty);
    s.world = {s.local.sx, s.local.sy, s.local.tx + static_cast<float>(s.offset.x),
               s.local.ty + static_cast<float>(s.offset.y)};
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
