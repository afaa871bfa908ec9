/*
 * Builds a small scene by hand, dumps it with dumpScene and checks the resulting JSON. The scene
 * mixes one plain label and one sprite inside a clip with nodes that must be left out for
 * different reasons: a hidden ancestor, zero opacity and a place beyond the clip. The lists must
 * therefore hold exactly one entry each.
 */
#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "engine/SceneDump.h"
#include "engine/ClippingLayer.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

using namespace engine;

TEST(SceneDump, ListsOnlyWhatIsVisibleWithScreenRectangles) {
    testing_support::HeadlessEngine h;
    auto scene = Scene::create("HomeScene");
    auto shown = Label::create(h.engine.textures, "推荐", "TrebuchetMS", 30);
    shown->setAnchorPoint({0, 0});
    shown->setPosition(100, 200);
    shown->setColor({0, 174, 255});
    scene->addChild(shown);
    // The label below is itself visible and opaque, so only its parent's flag can keep it out of
    // the dump.
    auto hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    hiddenParent->addChild(Label::create(h.engine.textures, "hidden", "TrebuchetMS", 30));
    scene->addChild(hiddenParent);
    auto faded = Label::create(h.engine.textures, "faded", "TrebuchetMS", 30);
    faded->setOpacity(0);
    scene->addChild(faded);
    auto clip = ClippingLayer::create();
    clip->setClipPosition({0, 0});
    clip->setClipSize({500, 500});
    auto inside = Sprite::create(h.engine.textures, "Common/ImgReady.png");
    inside->setAnchorPoint({0, 0});
    inside->setScale(0.5f);
    inside->setPosition(10, 20);
    auto outside = Sprite::create(h.engine.textures, "Common/ImgReady.png");
    outside->setPosition(900, 900);
    clip->addClipped(inside);
    clip->addClipped(outside);
    scene->addChild(clip);

    auto dump = dumpScene(scene.get(), nullptr);
    EXPECT_EQ(dump["scene"], "HomeScene");
    ASSERT_EQ(dump["labels"].size(), 1u);
    EXPECT_EQ(dump["labels"][0]["text"], "推荐");
    EXPECT_EQ(dump["labels"][0]["color"], nlohmann::json::array({0, 174, 255}));
    EXPECT_EQ(dump["labels"][0]["rect"][0], 100);
    EXPECT_EQ(dump["labels"][0]["rect"][1], 200);
    ASSERT_EQ(dump["sprites"].size(), 1u);
    EXPECT_EQ(dump["sprites"][0]["image"], "Common/ImgReady.png");
    auto size = inside->contentSize();
    // The rectangle is the size on screen, so the scale of 0.5 halves the content size while the
    // bottom-left anchor keeps the corner at (10, 20).
    EXPECT_EQ(dump["sprites"][0]["rect"], nlohmann::json::array({10, 20, size.width / 2, size.height / 2}));
    EXPECT_TRUE(dump["mainFrames"].empty());
    EXPECT_TRUE(dumpScene(nullptr, nullptr)["scene"].is_null());
}
