#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"

// A picture always drawn at one size, whatever the size of the file it shows: the poster
// starts on a placeholder of another size and the service's poster replaces it later.
class FittedSprite : public engine::Sprite {
public:
    static std::shared_ptr<FittedSprite> create(engine::TextureCache& textures, const std::string& name,
                                                engine::Size box);
    FittedSprite(engine::TextureCache& textures, const std::string& name, engine::Size box);

    // Every new picture comes through here (setTexture): the scale follows it.
    void setContentSize(engine::Size size) override;
    engine::Size box() const { return box_; }

private:
    void fit();

    engine::Size box_;
};
