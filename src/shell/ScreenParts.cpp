/*
 * Builds two parts that screens share and attaches each to its parent before returning it, so the
 * caller must not add it again.
 */
#include "shell/ScreenParts.h"

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

engine::LayerPtr addKeyLayer(engine::Scene& scene, std::function<void(engine::Key)> keys) {
    auto layer = engine::Layer::create();
    layer->setRootNode(true);
    layer->setKeyboardEnabled(true);
    layer->setKeyHandler(std::move(keys));
    scene.addChild(layer);
    return layer;
}

engine::SpritePtr addCornerLogo(engine::Engine& engine, engine::Node& parent, int z) {
    const engine::Size win = engine.director.winSize();
    auto logo = engine::Sprite::create(engine.textures, "Common/Logo.png");
    // With the top-left corner as anchor, a 1920 by 1080 screen puts that corner at (96, 1047.6).
    logo->setAnchorPoint({0, 1});
    logo->setPosition(0.05f * win.width, 0.97f * win.height);
    parent.addChild(logo, z);
    return logo;
}
