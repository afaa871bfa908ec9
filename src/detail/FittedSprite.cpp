#include "detail/FittedSprite.h"

std::shared_ptr<FittedSprite> FittedSprite::create(engine::TextureCache& textures, const std::string& name,
                                                   engine::Size box) {
    return std::make_shared<FittedSprite>(textures, name, box);
}

FittedSprite::FittedSprite(engine::TextureCache& textures, const std::string& name, engine::Size box)
    : Sprite(textures, name), box_(box) {
    // The base class took the first picture before the box was known.
    fit();
}

void FittedSprite::setContentSize(engine::Size size) {
    Sprite::setContentSize(size);
    fit();
}

void FittedSprite::fit() {
    engine::Size s = contentSize();
    // A picture that could not be had has no size and stays unscaled.
    setScale(s.width > 0 ? box_.width / s.width : 1.0f, s.height > 0 ? box_.height / s.height : 1.0f);
}
