/*
 * Repaints only the parts of the screen that changed. A first walk, collect, compares dirty nodes
 * with what they last drew and gathers damaged rectangles and whole-point shifts; planMove then
 * picks what can be moved as pixels, and the damage is merged into regions. paint clears these to
 * black and a second walk, drawTree, redraws what touches them. Both walks share each node's
 * tracking(), so collect has to finish over all roots before drawing starts.
 */
#include "engine/FramePainter.h"

#include <algorithm>

#include "engine/DrawState.h"
#include "engine/Graphics.h"
#include "engine/Node.h"
#include "engine/Regions.h"

namespace engine {

void FramePainter::collect(Node& node, const DrawState& parent, bool force, bool reordered) {
    auto& tr = node.tracking();
    // A clean branch is skipped, and its tracking keeps the bounds of the last walk. A forced one
    // is walked whole, because children derive their state from their parent's.
    if (!force && !tr.subtreeDirty) return;
    DrawState s = DrawState::of(node, parent);
    bool geometry = force || tr.geometryDirty;
    reordered = reordered || tr.reordered;
    if (geometry || tr.contentDirty) {
        const Size size = node.contentSize();
        const bool draws = s.visible && node.drawsSelf();
        Rect now;
        if (draws) now = s.world.apply(Rect{0, 0, size.width, size.height}).intersection(s.clip);
        // All of it as it was but its whole-point offset, and in the same order among the
        // nodes around it: the same pixels, moved.
        const bool shifted = draws && tr.drew && !fullRedraw_ && !tr.contentDirty && !reordered &&
                             s.offset != tr.drewOffset && s.local == tr.drewLocal && size == tr.drewSize &&
                             s.opacity == tr.drewOpacity && s.clip == tr.drewClip;
        // A tile going from screen x 100.25 to 130.25 keeps local 0.25 while its offset goes from
        // 100 to 130, so it is recorded as a shift of 30 and adds no damage here.
        if (shifted) {
            shifted_.push_back({&node, s.clip, s.offset - tr.drewOffset, tr.drawn, now,
                                node.hidesWhatIsUnder(static_cast<std::uint8_t>(s.opacity))});
        } else if (!now.empty() || !tr.drawn.empty()) {
            // A change of place, size, opacity or visibility here or above repaints both
            // places, even when the rectangle stayed: a fade changes pixels without moving them.
            damage_.push_back(tr.drawn);
            damage_.push_back(now);
        }
        tr.drawn = now;
        tr.drew = draws;
        tr.drewLocal = s.local;
        tr.drewOffset = s.offset;
        tr.drewSize = size;
        tr.drewClip = s.clip;
        tr.drewOpacity = s.opacity;
    }
    for (const Rect& lost : tr.lostChildren) damage_.push_back(lost);
    tr.lostChildren.clear();
    // geometry and reordered already hold what the children need, so the flags can be cleared
    // before the loop.
    tr.geometryDirty = tr.contentDirty = tr.subtreeDirty = tr.reordered = false;
    Rect subtree = tr.drawn;
    for (const auto& child : node.children()) {
        collect(*child, s, geometry, reordered);
        subtree = subtree.united(child->tracking().subtree);
    }
    tr.subtree = subtree;
}

std::vector<Rect> FramePainter::mergedRegions() {
    std::vector<Rect> merged;
    for (const Rect& d : damage_) regions::add(merged, regions::outward(d).intersection(screen_));
    regions::joinNeighbours(merged);
    damage_.clear();
    return merged;
}

void FramePainter::drawTree(const Node& node, Graphics& g, const DrawState& parent,
                            const std::vector<Rect>& regions) const {
    // Nothing below a node drew in the regions, and nothing there changed since it drew.
    const Rect& subtree = node.tracking().subtree;
    if (std::none_of(regions.begin(), regions.end(), [&](const Rect& r) { return subtree.intersects(r); })) return;
    DrawState s = DrawState::of(node, parent);
    // Descendants inherit invisibility and can only narrow the clip, so the whole branch ends
    // here.
    if (!s.visible || s.clip.empty()) return;
    if (std::none_of(regions.begin(), regions.end(), [&](const Rect& r) { return s.clip.intersects(r); })) return;
    // Children below z 0 lie behind their parent, the others in front of it.
    const auto& children = node.children();
    // Relies on children being sorted by z: with -1, 0 and 2, the first is drawn before the node
    // and the other two after it.
    auto front = std::find_if(children.begin(), children.end(), [](const NodePtr& c) { return c->localZOrder() >= 0; });
    for (auto it = children.begin(); it != front; ++it) drawTree(**it, g, s, regions);
    if (node.drawsSelf()) {
        const Rect& drawn = node.tracking().drawn;
        bool placed = false;
        for (const Rect& region : regions) {
            // A node touching two regions is drawn twice, clipped to each in turn; the offset is
            // the same for both and is set once.
            if (!drawn.intersects(region) || !s.clip.intersects(region)) continue;
            g.setClip(s.clip.intersection(region));
            if (!placed) g.setOffset(s.offset.x, s.offset.y);
            placed = true;
            node.draw(g, s.local, static_cast<std::uint8_t>(s.opacity));
        }
    }
    for (auto it = front; it != children.end(); ++it) drawTree(**it, g, s, regions);
}

bool FramePainter::paint(std::initializer_list<Node*> roots, Graphics& graphics) {
    const DrawState top = DrawState::screen({screen_.w, screen_.h});
    const bool wasFull = fullRedraw_;
    ++paints_;
    shifted_.clear();
    for (Node* root : roots) collect(*root, top, wasFull, false);
    // collect reads this member to refuse shifts during a full repaint, so it is cleared only
    // afterwards.
    fullRedraw_ = false;
    std::vector<Rect> moved;
    Offset by;
    planMove(roots, moved, by);
    std::vector<Rect> regions = mergedRegions();
    // Above kFullShare one region covers the whole screen, and moves are dropped since everything
    // is drawn anew.
    if (wasFull || regions::area(regions) > kFullShare * screen_.area()) {
        regions = {screen_};
        moved.clear();
    } else if (regions.empty() && moved.empty()) {
        lastRegions_.clear();
        lastMoved_.clear();
        return false;
    }
    graphics.beginFrame();
    if (!moved.empty() && !graphics.moveRegions(moved, by.x, by.y)) {
        // A backend that cannot move pixels draws them.
        for (const Rect& r : moved) damage_.push_back(r);
        // mergedRegions emptied damage_, so the earlier regions go back in with the moved ones
        // before merging again.
        for (const Rect& r : regions) damage_.push_back(r);
        regions = mergedRegions();
        moved.clear();
    }
    for (const Rect& region : regions) {
        graphics.setClip(region);
        graphics.clear(kBlack);
    }
    for (Node* root : roots) drawTree(*root, graphics, top, regions);
    graphics.setOffset(0, 0);
    graphics.endFrame(regions);
    lastRegions_ = std::move(regions);
    lastMoved_ = std::move(moved);
    lastMovedBy_ = lastMoved_.empty() ? Offset{} : by;
    return true;
}

} // namespace engine
