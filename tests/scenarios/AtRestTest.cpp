// A portal in real time gives back what it keeps for a quick return once it has rested; a
// frame drawn by itself, as the clock's minute draws one, starts no new rest (and so no
// second wake-up a minute to give back what it took), while a key does.
#include <gtest/gtest.h>

#include "CatalogService.h"
#include "PortalOptions.h"
#include "app/Portal.h"
#include "engine/Engine.h"
#include "engine/Label.h"

namespace {

// A text the cache keeps once no node holds it, as a label's old text is when it changes.
void keepAText(engine::TextureCache& textures, const std::string& text) {
    textures.letGoText(textures.text(engine::TextRequest{.text = text, .font = "TrebuchetMS", .size = 30}));
}

} // namespace

TEST(AtRest, AFrameDrawnByItselfStartsNoNewRestAKeyDoes) {
    testing_support::CatalogService catalogue;
    Options options = testing_support::headlessPortalOptions(catalogue.server->baseUrl());
    options.virtualTime = false;
    Portal portal(options);
    ASSERT_TRUE(portal.start());
    auto& engine = portal.engine();
    portal.runFor(4); // the logo, then the home scene
    portal.runUntilIdle();
    // Focus moves within the page: nothing to load, so the rest begins with the key's glide.
    keepAText(engine.textures, "休息");
    portal.pressKey(engine::Key::Down);
    portal.runUntilIdle();
    portal.runFor(2.5);
    EXPECT_EQ(engine.textures.keptTextBytes(), 0u) << "rested after the key: given back";

    // A change by itself, drawn in the next frame, and a text kept for it.
    auto label = engine::Label::create(engine.textures, "12:00", "TrebuchetMS", 30);
    engine.director.runningScene()->addChild(label);
    keepAText(engine.textures, "11:59");
    const auto frames = engine.director.framesDrawn();
    portal.runFor(2.5);
    EXPECT_GT(engine.director.framesDrawn(), frames);
    EXPECT_GT(engine.textures.keptTextBytes(), 0u) << "no new rest for a frame alone";

    portal.pressKey(engine::Key::Up);
    portal.runUntilIdle();
    portal.runFor(2.5);
    EXPECT_EQ(engine.textures.keptTextBytes(), 0u) << "a key starts a rest";
}
