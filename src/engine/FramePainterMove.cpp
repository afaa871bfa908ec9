// How a frame moves pixels instead of drawing them: the content of one clip that moved by
// one whole-point step is taken along where an opaque picture of its own covers it. A
// pixel there shows that picture and what the moving content draws over it, nothing of
// what lies beneath; so it is the pixel the step before showed, moved, unless something
// else is drawn over it, now or in the frame before. Those places are painted instead.
#include <algorithm>

#include "engine/FramePainter.h"
#include "engine/Node.h"
#include "engine/Regions.h"

namespace engine {

namespace {

// Below this many points moved the frame draws them: the plan would cost more than it saves.
constexpr float kWorthMoving = 4096;

// The nearest node that `node` and every other one lie under (or are).
const Node* commonAncestor(const std::vector<const Node*>& nodes) {
    std::vector<const Node*> chain;
    for (const Node* n = nodes.front(); n; n = n->parent()) chain.push_back(n);
    std::size_t highest = 0;
    for (const Node* node : nodes) {
        for (const Node* n = node; n; n = n->parent()) {
            auto it = std::find(chain.begin(), chain.end(), n);
            if (it == chain.end()) continue;
            highest = std::max(highest, static_cast<std::size_t>(it - chain.begin()));
            break;
        }
    }
    return chain[highest];
}

} // namespace

void FramePainter::planMove(std::initializer_list<Node*> roots, std::vector<Rect>& moved, Offset& by) {
    if (shifted_.empty()) return;
    // The clip and step that the most points moved by.
    struct Group {
        Rect clip;
        Offset by;
        float area;
    };
    std::vector<Group> groups;
    for (const Shifted& s : shifted_) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group& g) { return g.clip == s.clip && g.by == s.by; });
        if (it == groups.end()) groups.push_back({s.clip, s.by, s.now.area()});
        else it->area += s.now.area();
    }
    const Group best = *std::max_element(groups.begin(), groups.end(),
                                         [](const Group& a, const Group& b) { return a.area < b.area; });
    // A pixel can be taken only from inside the same clip.
    const Rect reach = best.clip.intersection(regions::moved(best.clip, {-best.by.x, -best.by.y}));
    const Rect landing = regions::moved(reach, best.by);
    std::vector<Rect> cover;
    std::vector<const Node*> members;
    for (const Shifted& s : shifted_) {
        if (s.clip != best.clip || !(s.by == best.by) || !s.opaque) continue;
        regions::addExactly(cover, regions::surelyCovered(s.now).intersection(landing));
    }
    if (regions::area(cover) < kWorthMoving) cover.clear();
    std::vector<Rect> sheet;
    for (const Shifted& s : shifted_) {
        const bool member = !cover.empty() && s.clip == best.clip && s.by == best.by;
        auto& into = member ? sheet : damage_;
        into.push_back(s.before);
        into.push_back(s.now);
        if (!member) continue;
        s.node->tracking().movedInPaint = paints_;
        members.push_back(s.node);
    }
    if (cover.empty()) return;
    // What changed other than by the move may have been in the pixels taken along: painted
    // where it is and where the move takes what it left.
    const std::size_t changed = damage_.size();
    for (std::size_t i = 0; i < changed; ++i) guard(damage_[i], best.clip, best.by);
    guardStill(roots, *commonAncestor(members), best.clip, best.by);
    // The moving content itself is painted only where the move does not take it along: what
    // it uncovers, what it draws between its pictures, what comes into view.
    for (const Rect& r : sheet) {
        std::vector<Rect> pieces{r};
        for (const Rect& c : cover) {
            std::vector<Rect> cut;
            for (const Rect& p : pieces) regions::subtract(p, c, cut);
            pieces.swap(cut);
        }
        damage_.insert(damage_.end(), pieces.begin(), pieces.end());
    }
    moved = std::move(cover);
    by = best.by;
}

void FramePainter::guard(Rect r, const Rect& clip, Offset by) {
    const Rect here = r.intersection(clip);
    if (!here.empty()) damage_.push_back(here);
    const Rect there = regions::moved(r, by).intersection(clip);
    if (!there.empty()) damage_.push_back(there);
}

namespace {

// Every node under `node` that drew inside `area` and is not of the moving content.
template <typename Visit>
void eachStillNode(const Node& node, const Rect& area, std::uint64_t paint, const Visit& visit) {
    const auto& tr = node.tracking();
    if (!tr.subtree.intersects(area)) return;
    if (tr.movedInPaint != paint && !tr.drawn.empty()) visit(tr.drawn);
    for (const auto& child : node.children()) eachStillNode(*child, area, paint, visit);
}

} // namespace

void FramePainter::guardStill(std::initializer_list<Node*> roots, const Node& sheet, const Rect& clip, Offset by) {
    // Only what drew where the moving content is or was can spoil it.
    const Rect area = clip.united(regions::moved(clip, {-by.x, -by.y})).intersection(screen_);
    auto visit = [&](const Rect& r) { guard(r, clip, by); };
    // Inside the moving content, whatever stays, over or under its pictures.
    eachStillNode(sheet, area, paints_, visit);
    // Over it: what is drawn after it, up the tree and in the trees drawn over this one.
    const Node* child = &sheet;
    for (const Node* parent = sheet.parent(); parent; child = parent, parent = parent->parent()) {
        const auto& siblings = parent->children();
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const NodePtr& c) { return c.get() == child; });
        // A parent draws itself after the children below z 0.
        if (child->localZOrder() < 0 && parent->tracking().movedInPaint != paints_ &&
            !parent->tracking().drawn.empty())
            visit(parent->tracking().drawn);
        for (++it; it != siblings.end(); ++it)
            if ((*it)->tracking().subtree.intersects(area)) visit((*it)->tracking().subtree);
    }
    const Node* root = &sheet;
    while (root->parent()) root = root->parent();
    bool above = false;
    for (const Node* r : roots) {
        if (above && r->tracking().subtree.intersects(area)) visit(r->tracking().subtree);
        above = above || r == root;
    }
}

} // namespace engine
