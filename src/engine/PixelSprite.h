#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/PixelImage.h"

namespace engine {

// A node whose picture is a block of pixels its owner rewrites, a video frame after
// another, stretched over the node's content size. The owner writes the image between
// frames and then says so with `changed`, which repaints the node's rectangle.
class PixelSprite : public Node {
public:
    static std::shared_ptr<PixelSprite> create();
    const char* kind() const override { return "PixelSprite"; }

    PixelImage& image() { return image_; }
    const PixelImage& image() const { return image_; }
    // The pixels are new.
    void changed() { markContentChanged(); }

    bool drawsSelf() const override { return !image_.empty(); }
    void draw(Graphics& g, const Affine& world, std::uint8_t opacity) const override;

private:
    PixelImage image_;
};

} // namespace engine
