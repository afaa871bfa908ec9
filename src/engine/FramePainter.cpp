#include "engine/FramePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/DrawState.h"
#include "engine/Graphics.h"
#include "engine/Node.h"

namespace engine {

// Screen rectangles are widened to whole pixels so that anti-aliased edges are repainted too.
static Rect outward(const Rect& r) {
    if (r.empty()) return {};
    float l = std::floor(r.x) - 1, b = std::floor(r.y) - 1;
    float rt = std::ceil(r.right()) + 1, t = std::ceil(r.top()) + 1;
    return {l, b, rt - l, t - b};
}

void FramePainter::collect(Node& node, const DrawState& parent, bool force) {
    auto& tr = node.tracking();
    if (!force && !tr.subtreeDirty) return;
    DrawState s = DrawState::of(node, parent);
    bool geometry = force || tr.geometryDirty;
    if (geometry || tr.contentDirty) {
        Rect now;
        if (s.visible && node.drawsSelf()) {
            Size size = node.contentSize();
            now = s.world.apply(Rect{0, 0, size.width, size.height}).intersection(s.clip);
        }
        // A change of place, size, opacity or visibility here or above repaints both places,
        // even when the rectangle stayed: a fade changes pixels without moving them.
        if (!now.empty() || !tr.drawn.empty()) {
            damage_.push_back(tr.drawn);
            damage_.push_back(now);
        }
        tr.drawn = now;
    }
    for (const Rect& lost : tr.lostChildren) damage_.push_back(lost);
    tr.lostChildren.clear();
    tr.geometryDirty = tr.contentDirty = tr.subtreeDirty = false;
    for (const auto& child : node.children()) collect(*child, s, geometry);
}

// The parts of `r` outside `hole`: bands below and above it, then left and right of it.
static void subtract(const Rect& r, const Rect& hole, std::vector<Rect>& out) {
    Rect i = r.intersection(hole);
    if (i.empty()) {
        out.push_back(r);
        return;
    }
    if (i.y > r.y) out.push_back({r.x, r.y, r.w, i.y - r.y});
    if (i.top() < r.top()) out.push_back({r.x, i.top(), r.w, r.top() - i.top()});
    if (i.x > r.x) out.push_back({r.x, i.y, i.x - r.x, i.h});
    if (i.right() < r.right()) out.push_back({i.right(), i.y, r.right() - i.right(), i.h});
}

// Two regions whose bounding box is at most this much larger than what they cover.
constexpr float kMergeSlack = 1.25f;

// Adds `r` so that no two regions overlap. Overlapping regions fold into their bounding
// box when that adds little; otherwise only the parts of `r` outside the other are kept,
// so that two tiles of different shapes (a focus move between them) do not repaint and
// present the whole box around both.
static void addRegion(std::vector<Rect>& regions, Rect r) {
    for (;;) {
        auto it = std::find_if(regions.begin(), regions.end(), [&](const Rect& o) { return o.intersects(r); });
        if (it == regions.end()) {
            regions.push_back(r);
            return;
        }
        Rect box = r.united(*it);
        float covered = r.area() + it->area() - r.intersection(*it).area();
        if (box.area() <= covered * kMergeSlack) {
            r = box;
            regions.erase(it);
            continue;
        }
        std::vector<Rect> pieces;
        subtract(r, *it, pieces);
        for (const Rect& piece : pieces) addRegion(regions, piece);
        return;
    }
}

// Neighbours that almost touch (tiles with a gap between them) are painted as one: one
// pass over the tree instead of two, for a few more pixels; never where the joined box
// would reach into a third region.
static void joinNeighbours(std::vector<Rect>& regions) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < regions.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < regions.size() && !joined; ++j) {
                const Rect box = regions[i].united(regions[j]);
                if (box.area() > kMergeSlack * (regions[i].area() + regions[j].area())) continue;
                bool clear = true;
                for (std::size_t k = 0; k < regions.size() && clear; ++k)
                    clear = k == i || k == j || !box.intersects(regions[k]);
                if (!clear) continue;
                regions[i] = box;
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
}

std::vector<Rect> FramePainter::mergedRegions() {
    std::vector<Rect> regions;
    for (const Rect& d : damage_) {
        Rect r = outward(d).intersection(screen_);
        if (!r.empty()) addRegion(regions, r);
    }
    joinNeighbours(regions);
    damage_.clear();
    return regions;
}

void FramePainter::drawTree(const Node& node, Graphics& g, const DrawState& parent, const Rect& region) const {
    DrawState s = DrawState::of(node, parent);
    // Nothing below a clip that misses the region can draw in it.
    if (!s.visible || s.clip.empty() || !s.clip.intersects(region)) return;
    // Children below z 0 lie behind their parent, the others in front of it.
    const auto& children = node.children();
    auto front = std::find_if(children.begin(), children.end(), [](const NodePtr& c) { return c->localZOrder() >= 0; });
    for (auto it = children.begin(); it != front; ++it) drawTree(**it, g, s, region);
    if (node.drawsSelf()) {
        Size size = node.contentSize();
        Rect onScreen = s.world.apply(Rect{0, 0, size.width, size.height});
        Rect visible = onScreen.intersection(s.clip);
        if (visible.intersects(region)) {
            g.setClip(s.clip.intersection(region));
            node.draw(g, s.world, static_cast<std::uint8_t>(s.opacity));
        }
    }
    for (auto it = front; it != children.end(); ++it) drawTree(**it, g, s, region);
}

bool FramePainter::paint(std::initializer_list<Node*> roots, Graphics& graphics) {
    DrawState top{Affine{}, 255, true, screen_};
    bool wasFull = fullRedraw_;
    for (Node* root : roots) collect(*root, top, wasFull);
    std::vector<Rect> regions = mergedRegions();
    if (wasFull) {
        regions = {screen_};
    } else if (regions.empty()) {
        lastRegions_.clear();
        return false;
    } else {
        float area = 0;
        for (const Rect& r : regions) area += r.area();
        if (area > kFullShare * screen_.area()) regions = {screen_};
    }
    fullRedraw_ = false;
    graphics.beginFrame();
    for (const Rect& region : regions) {
        graphics.setClip(region);
        graphics.clear(kBlack);
        for (Node* root : roots) drawTree(*root, graphics, top, region);
    }
    graphics.endFrame(regions);
    lastRegions_ = regions;
    return true;
}

} // namespace engine
