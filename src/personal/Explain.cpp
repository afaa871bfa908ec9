/*
 * Each call builds a new layer with one picture, placed by fractions of the window size so that it
 * keeps its relative position.
 */
#include "personal/Explain.h"

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

engine::LayerPtr Explain::create() {
    engine::Engine& e = engine_;
    const engine::Size win = e.director.winSize();
    auto layer = engine::Layer::create();
    auto picture = engine::Sprite::create(e.textures, "Common/SettingUpExplain.png");
    picture->setPosition(0.6f * win.width, 0.4f * win.height);
    layer->addChild(picture);
    return layer;
}
