#pragma once

#include <memory>

#include "engine/Node.h"

namespace engine {

// A layer whose clipped content shows only inside a rectangle. The content's origin is the
// clip position; nodes added to the layer itself rather than to the content are not clipped.
class ClippingLayer : public Node {
public:
    static std::shared_ptr<ClippingLayer> create();
    ClippingLayer();
    const char* kind() const override { return "ClippingLayer"; }

    void setClipPosition(Vec2 p);
    Vec2 clipPosition() const;
    void setClipSize(Size s);
    Size clipSize() const;

    void addClipped(const std::shared_ptr<Node>& node, int z = 0);
    void removeClipped(Node* node);
    Node& content() const { return *content_; }

private:
    class Content;
    std::shared_ptr<Node> content_;
};

using ClippingLayerPtr = std::shared_ptr<ClippingLayer>;

} // namespace engine
