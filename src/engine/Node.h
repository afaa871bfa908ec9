#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Forward.h"
#include "engine/Geometry.h"

namespace engine {

class Graphics;

// A node of the scene graph. Children are held by shared_ptr and drawn in order of their
// z-order, equal z in the order they were added. Every setter that changes what is on the
// screen marks the node, so that a frame repaints only where something changed.
class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The kind of node, for the UI dump and the log.
    virtual const char* kind() const { return "Node"; }

    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 position() const { return position_; }
    void setAnchorPoint(Vec2 a);
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size contentSize() const { return size_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setVisible(bool v);
    bool isVisible() const { return visible_; }
    // Opacity multiplies down the tree: fading a box fades what is in it.
    void setOpacity(std::uint8_t o);
    std::uint8_t opacity() const { return opacity_; }
    void setColor(Color3B c);
    Color3B color() const { return color_; }
    void setLocalZOrder(int z);
    int localZOrder() const { return z_; }
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }

    void addChild(const std::shared_ptr<Node>& child);
    void addChild(const std::shared_ptr<Node>& child, int z);
    void addChild(const std::shared_ptr<Node>& child, int z, int tag);
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    std::shared_ptr<Node> childByTag(int tag) const;
    bool isAncestorOf(const Node* other) const;

    // Transforms: local content coordinates to the parent's, and to the screen.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Rect boundingBox() const; // in the parent's coordinates
    Vec2 convertToWorldSpace(Vec2 p) const { return nodeToWorldTransform().apply(p); }
    // Visible up the tree and not fully transparent.
    bool isShownOnScreen() const;
    std::uint8_t displayedOpacity() const;

    // A layer that takes keys answers true: the director asks every node of the scene for
    // each key, and a virtual call costs less than finding out whether a node is a layer.
    virtual bool handlesKeys() const { return false; }

    // --- drawing, used by the frame painter ---
    // Nodes that draw something of their own answer true and draw their content rectangle.
    virtual bool drawsSelf() const { return false; }
    // `place` takes the content rectangle to the screen, less the offset the graphics were
    // given (DrawState::local).
    virtual void draw(Graphics&, const Affine& /*place*/, std::uint8_t /*opacity*/) const {}
    // Drawn at `opacity`, the node's picture covers its whole content rectangle with opaque
    // pixels, hiding whatever lies under it.
    virtual bool hidesWhatIsUnder(std::uint8_t /*opacity*/) const { return false; }
    // Pictures and texts may let go of their pixels while they cannot be seen (a tile
    // scrolled far out of its frame) and take them again before they are: size, position
    // and every other property stay. For this node and everything below it.
    void setSubtreeResident(bool resident);
    virtual void setResident(bool) {}
    // A node that clips draws itself and everything below it only inside its own rectangle.
    bool clipsDescendants() const { return clips_; }

    // --- change tracking, used by the frame painter ---
    struct Tracking {
        bool geometryDirty = true; // this node's place, size, visibility or opacity changed
        bool contentDirty = true; // what this node itself draws changed
        bool subtreeDirty = true; // something here or below changed
        bool reordered = false; // its place among its siblings changed
        Rect drawn; // where this node was last drawn on the screen, clipped; empty if not drawn
        Rect subtree; // where this node and everything below it was last drawn, clipped
        std::vector<Rect> lostChildren; // where removed descendants were drawn
        // How it was last drawn, when it drew: a node drawn since with all of it the same
        // but the offset has only moved by whole points.
        bool drew = false;
        Affine drewLocal;
        Offset drewOffset;
        Size drewSize;
        Rect drewClip;
        unsigned drewOpacity = 0;
        std::uint64_t movedInPaint = 0; // the paint that moved its pixels rather than drew them
    };
    Tracking& tracking() { return tracking_; }
    const Tracking& tracking() const { return tracking_; }

protected:
    void markGeometryChanged();
    void markContentChanged();
    void setClipsDescendants(bool clips);

private:
    void markSubtree();
    void forgetDrawn(std::vector<Rect>& into);
    void sortChildren();

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_ = kWhite;
    int z_ = 0;
    int tag_ = -1;
    bool clips_ = false;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    Tracking tracking_;
};

} // namespace engine
