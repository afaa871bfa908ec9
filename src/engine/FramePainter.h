#pragma once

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
class FramePainter {
public:
    explicit FramePainter(Size screen = {1920, 1080}) : screen_{0, 0, screen.width, screen.height} {}

    // Finds what changed under `root` and repaints it. Returns false when nothing changed
    // and nothing was drawn.
    bool paint(Node& root, Graphics& graphics) { return paint({&root}, graphics); }
    // The same for trees drawn one over the other, the first at the bottom.
    bool paint(std::initializer_list<Node*> roots, Graphics& graphics);
    void invalidateAll() { fullRedraw_ = true; }
    // Repaint regions merged from the last paint (for tests and benchmarks).
    const std::vector<Rect>& lastRegions() const { return lastRegions_; }

private:
    void collect(Node& node, const DrawState& parent, bool force);
    void drawTree(const Node& node, Graphics& g, const DrawState& parent, const Rect& region) const;
    std::vector<Rect> mergedRegions();

    Rect screen_;
    bool fullRedraw_ = true;
    // Above this share of the screen a full redraw is cheaper than many regions.
    static constexpr float kFullShare = 0.6f;
    std::vector<Rect> damage_;
    std::vector<Rect> lastRegions_;
};

} // namespace engine
