/*
 * Holds a sprite at a constant shown size by deriving its scale from its content size, and scales
 * the registered children the opposite way. Each fit() starts from the stored shown values, so
 * repeated picture changes add up no rounding drift.
 */
#include "personal/ProfilePicture.h"

std::shared_ptr<ProfilePicture> ProfilePicture::create(engine::TextureCache& textures, const std::string& name,
                                                       engine::Size shown) {
    return std::make_shared<ProfilePicture>(textures, name, shown);
}

ProfilePicture::ProfilePicture(engine::TextureCache& textures, const std::string& name, engine::Size shown)
    : Sprite(textures, name), shown_(shown) {
    // Virtual calls made while the base constructor runs do not reach this class's setContentSize,
    // so the first fit has to happen here.
    fit();
}

void ProfilePicture::addPlaced(const std::shared_ptr<engine::Node>& child, engine::Vec2 place, float shownScale, int z,
                               int tag) {
    // The place is stored in shown points: with a 500 wide picture shown 250 wide, x 400 is kept
    // as 200, and a later 1000 wide picture puts it at 800.
    placed_.push_back({child, {place.x * scaleX(), place.y * scaleY()}, shownScale});
    addChild(child, z, tag);
    fit();
}

void ProfilePicture::setContentSize(engine::Size size) {
    Sprite::setContentSize(size);
    fit();
}

void ProfilePicture::fit() {
    const engine::Size size = contentSize();
    // Without a picture (none could be loaded, or nothing is drawn) there is nothing to fit.
    if (size.width <= 0 || size.height <= 0 || shown_.width <= 0 || shown_.height <= 0) return;
    const float sx = shown_.width / size.width, sy = shown_.height / size.height;
    setScale(sx, sy);
    for (const auto& p : placed_) {
        auto node = p.node.lock();
        if (!node) continue;
        node->setPosition(p.shownAt.x / sx, p.shownAt.y / sy);
        node->setScale(p.shownScale / sx, p.shownScale / sy);
    }
}
