/*
 * Keeps the scene tree: parents own their children through shared pointers, children point back
 * with a plain one. A setter that changes something marks the node, and the mark climbs to the
 * root so that a walk from there can find it. Removed children leave the rectangles they had drawn
 * with the old parent. World transform, visibility and opacity are not stored but worked out by
 * walking up the parents.
 */
#include "engine/Node.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A child held elsewhere outlives this node and must not keep a dangling parent.
    for (auto& child : children_) child->parent_ = nullptr;
}

void Node::markSubtree() {
    // Stops at the first marked node, relying on all its ancestors being marked too. Clearing an
    // ancestor's mark while a descendant keeps its own would hide later changes.
    for (Node* n = this; n && !n->tracking_.subtreeDirty; n = n->parent_) n->tracking_.subtreeDirty = true;
}

void Node::markGeometryChanged() {
    tracking_.geometryDirty = true;
    if (!tracking_.subtreeDirty) markSubtree();
}

void Node::markContentChanged() {
    tracking_.contentDirty = true;
    if (!tracking_.subtreeDirty) markSubtree();
}

void Node::setClipsDescendants(bool clips) {
    if (clips_ == clips) return;
    clips_ = clips;
    markGeometryChanged();
}

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markGeometryChanged();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    markGeometryChanged();
}

void Node::setContentSize(Size s) {
    if (s == size_) return;
    size_ = s;
    markGeometryChanged();
}

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markGeometryChanged();
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    markGeometryChanged();
}

void Node::setOpacity(std::uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    // Marked as geometry because displayedOpacity multiplies it into every node below, not just
    // this one's picture.
    markGeometryChanged();
}

void Node::setColor(Color3B c) {
    if (c == color_) return;
    color_ = c;
    markContentChanged();
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    // The order changes what covers what everywhere below this node, not just its own picture.
    markGeometryChanged();
    tracking_.reordered = true;
    if (parent_) parent_->sortChildren();
}

void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        // Equal z falls back to order of adding, so a node whose z goes from 0 to 5 and back
        // regains its old place.
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    });
}

void Node::addChild(const std::shared_ptr<Node>& child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(const std::shared_ptr<Node>& child, int z) { addChild(child, z, child ? child->tag_ : -1); }

void Node::addChild(const std::shared_ptr<Node>& child, int z, int tag) {
    // A cycle would make the walks up the parents endless.
    if (!child || child.get() == this || child->isAncestorOf(this)) return;
    // Leaves its old parent first, even when that is this node, so it is never listed twice; it
    // then gets a new arrival number and goes after siblings of equal z.
    if (child->parent_) child->removeFromParent();
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    sortChildren();
    child->tracking_.geometryDirty = true;
    child->tracking_.contentDirty = true;
    child->tracking_.subtreeDirty = true;
    // Starts here, not at the child, whose mark is already set and would end the climb at once.
    markSubtree();
}

// Gathers what the whole subtree had drawn, then resets it to undrawn and changed, so it counts as
// new if added again.
void Node::forgetDrawn(std::vector<Rect>& into) {
    if (!tracking_.drawn.empty()) into.push_back(tracking_.drawn);
    tracking_.drawn = {};
    tracking_.subtree = {};
    tracking_.drew = false;
    tracking_.geometryDirty = tracking_.contentDirty = tracking_.subtreeDirty = true;
    for (auto& child : children_) child->forgetDrawn(into);
}

void Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    NodePtr keep = *it; // the child may be destroyed only after it is out of the list
    keep->forgetDrawn(tracking_.lostChildren);
    keep->parent_ = nullptr;
    children_.erase(it);
    markContentChanged();
}

void Node::setSubtreeResident(bool resident) {
    setResident(resident);
    for (const auto& child : children_) child->setSubtreeResident(resident);
}

void Node::removeFromParent() {
    // May destroy this node if the parent held the last reference, so nothing may follow the call.
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    auto old = std::move(children_);
    children_.clear();
    for (auto& child : old) {
        child->forgetDrawn(tracking_.lostChildren);
        child->parent_ = nullptr;
    }
    if (!old.empty()) markContentChanged();
}

std::shared_ptr<Node> Node::childByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

bool Node::isAncestorOf(const Node* other) const {
    // Starts at the parent: a node is not its own ancestor.
    for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

Affine Node::nodeToParentTransform() const {
    // Scaling happens about the anchor: position 200, anchor 0.5, width 100 and scale 2 give an
    // offset of 100, so the node spans 100 to 300.
    return {scaleX_, scaleY_, position_.x - anchor_.x * size_.width * scaleX_,
            position_.y - anchor_.y * size_.height * scaleY_};
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().then(t);
    return t;
}

Rect Node::boundingBox() const { return nodeToParentTransform().apply(Rect{0, 0, size_.width, size_.height}); }

bool Node::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_ || n->opacity_ == 0) return false;
    return true;
}

std::uint8_t Node::displayedOpacity() const {
    unsigned o = 255;
    // Rounds down at each level: 128 under a parent of 128 gives 64.
    for (const Node* n = this; n; n = n->parent_) o = o * n->opacity_ / 255;
    return static_cast<std::uint8_t>(o);
}

} // namespace engine
