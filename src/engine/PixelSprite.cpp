/*
 * Draws the owner's pixel block stretched over the node's content rectangle, and nothing while the
 * image is empty.
 */
#include "engine/PixelSprite.h"

#include "engine/Graphics.h"

namespace engine {

std::shared_ptr<PixelSprite> PixelSprite::create() { return std::make_shared<PixelSprite>(); }

void PixelSprite::draw(Graphics& g, const Affine& world, std::uint8_t opacity) const {
    if (image_.empty()) return;
    Size s = contentSize();
    g.drawPixels(image_, world.apply(Rect{0, 0, s.width, s.height}), opacity);
}

} // namespace engine
