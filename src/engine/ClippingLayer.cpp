/*
 * Forwards the clip rectangle and the clipped nodes to one inner node, whose position is the
 * clip's origin, so moving the clip moves its content too.
 */
#include "engine/ClippingLayer.h"

namespace engine {

class ClippingLayer::Content : public Node {
public:
    // DrawState::of narrows the clip to this node's content size, which is why setClipSize sets
    // just that.
    Content() { setClipsDescendants(true); }
    const char* kind() const override { return "ClippedContent"; }
};

std::shared_ptr<ClippingLayer> ClippingLayer::create() { return std::make_shared<ClippingLayer>(); }

ClippingLayer::ClippingLayer() : content_(std::make_shared<Content>()) {
    setContentSize({1920, 1080});
    addChild(content_, 0);
}

void ClippingLayer::setClipPosition(Vec2 p) { content_->setPosition(p); }
Vec2 ClippingLayer::clipPosition() const { return content_->position(); }
void ClippingLayer::setClipSize(Size s) { content_->setContentSize(s); }
Size ClippingLayer::clipSize() const { return content_->contentSize(); }

void ClippingLayer::addClipped(const std::shared_ptr<Node>& node, int z) { content_->addChild(node, z); }
void ClippingLayer::removeClipped(Node* node) { content_->removeChild(node); }

} // namespace engine
