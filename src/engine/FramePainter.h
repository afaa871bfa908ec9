#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/DrawState.h"
#include "engine/Geometry.h"

namespace engine {

class Graphics;
class Node;

// Draws a scene graph, repainting only the screen regions that changed since the last
// frame. Changed regions come from the nodes' change marks: a node that moved, resized,
// changed picture, text, colour, opacity or visibility, was added or was removed damages
// where it was and where it is now. When most of the screen changed, all of it is redrawn.
//
// Content that moved inside its clip by whole points, all of it by the same step (a
// scrolled grid), is not drawn again where its opaque pictures hide what lies under them:
// those pixels are moved, as a window system scrolls, and only what the move uncovers,
// what lies between the pictures and what else changed are painted. Every frame comes out
// exactly as a full redraw would.
class FramePainter {
public:
    explicit FramePainter(Size screen = {1920, 1080}) : screen_{0, 0, screen.width, screen.height} {}

    // Finds what changed under `root` and repaints it. Returns false when nothing changed
    // and nothing was drawn.
    bool paint(Node& root, Graphics& graphics) { return paint({&root}, graphics); }
    // The same for trees drawn one over the other, the first at the bottom.
    bool paint(std::initializer_list<Node*> roots, Graphics& graphics);
    void invalidateAll() { fullRedraw_ = true; }
    // Repaint regions merged from the last paint (for tests, benchmarks and the trace).
    const std::vector<Rect>& lastRegions() const { return lastRegions_; }
    // Regions whose pixels the last paint moved rather than drew, and by how much.
    const std::vector<Rect>& lastMoved() const { return lastMoved_; }
    Offset lastMovedBy() const { return lastMovedBy_; }

private:
    // A node drawn exactly as before but moved by whole points.
    struct Shifted {
        Node* node;
        Rect clip;
        Offset by;
        Rect before, now; // where it was and is drawn, clipped
        bool opaque; // it hides what lies under it
    };

    void collect(Node& node, const DrawState& parent, bool force, bool reordered);
    // Draws what lies in the regions (none overlapping another) in one walk of the tree:
    // each node is placed once and drawn clipped to each region it touches.
    void drawTree(const Node& node, Graphics& g, const DrawState& parent, const std::vector<Rect>& regions) const;
    std::vector<Rect> mergedRegions();
    // Picks the moved content worth moving rather than drawing: its regions go to `moved`,
    // and the damage gains whatever the move cannot take along. Other shifted nodes are
    // plain damage.
    void planMove(std::initializer_list<Node*> roots, std::vector<Rect>& moved, Offset& by);
    // Adds where the moving content's own pixels could be spoilt by a node that does not
    // move with it: one drawn inside it that stays, or one drawn over it.
    void guardStill(std::initializer_list<Node*> roots, const Node& sheet, const Rect& clip, Offset by);
    void guard(Rect r, const Rect& clip, Offset by);

    Rect screen_;
    bool fullRedraw_ = true;
    // Above this share of the screen a full redraw is cheaper than many regions.
    static constexpr float kFullShare = 0.6f;
    std::vector<Rect> damage_;
    std::vector<Shifted> shifted_;
    std::uint64_t paints_ = 0;
    std::vector<Rect> lastRegions_;
    std::vector<Rect> lastMoved_;
    Offset lastMovedBy_;
};

} // namespace engine
