/*
 * Exercises whole test boxes and the choice of a detail scene. Two boxes side by side show that a
 * write, a timer or a scene in one leaves the other untouched. A single step shows that timers run
 * on every iteration while a frame is drawn only after a change. The scene cases feed tile classes
 * to createDetail and compare the scene's name and the road recorded for it.
 */
#include <gtest/gtest.h>

#include "RecordingScenes.h"
#include "TestBox.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "shell/Definitions.h"

using testing_support::TestBox;

// Two boxes share nothing: each has its own clock, timers, store, scene and values.
TEST(Box, TwoBoxesShareNothing) {
    TestBox one, two;
    one.openStorage();
    two.openStorage();
    EXPECT_NE(one.paths.DownPath, two.paths.DownPath);
    one.store.set("k", "one");
    EXPECT_FALSE(two.store.get("k").has_value());

    int fired = 0;
    // With an interval of 1, two units on the other box's clock leave the count at 0, and two on
    // its own bring it to 2.
    engine::Timer timer = one.engine.schedule([&] { ++fired; }, 1);
    two.run(2);
    EXPECT_EQ(fired, 0) << "a timer runs on its own box's clock";
    one.run(2);
    EXPECT_EQ(fired, 2);

    one.runBareScene("One");
    EXPECT_EQ(two.engine.director.runningScene(), nullptr);
}

// A main-loop iteration delivers finished requests and runs the timers and the scene.
TEST(Box, AStepRunsTimersAndDrawsWhatChanged) {
    TestBox t(TestBox::Display::Headless);
    t.runBareScene();
    int fired = 0;
    // An interval of 0 fires once per step, so the count follows the steps even when no frame is
    // drawn.
    engine::Timer timer = t.engine.schedule([&] { ++fired; }, 0);
    t.engine.director.runningScene()->addChild(engine::Sprite::create(t.engine.textures, "Common/ImgReady.png"));
    EXPECT_TRUE(t.step()) << "something changed: a frame is drawn";
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t.step()) << "nothing changed since: no frame";
    EXPECT_EQ(fired, 2);
}

// The road to a detail scene follows the class of the tile that was entered.
TEST(Scenes, TheDetailSceneFollowsTheTilesClass) {
    struct Case {
        int ctlClass;
        const char* scene; // null: no scene
    } cases[] = {{enCtlClass_DY, "DianYingScene"}, {enCtlClass_ZB, "DianYingScene"},
                 {enCtlClass_DSJ, "DianShiJuScene"}, {enCtlClass_DM, "DianShiJuScene"},
                 {enCtlClass_ZY, "DianShiJuScene"}, {enCtlClass_ZT, nullptr},
                 {enCtlClass_NULL, nullptr},        {42, nullptr}};
    for (const auto& c : cases) {
        testing_support::RecordingScenes scenes;
        // Only the class varies between cases; the page and frame stay the same, so they cannot be
        // what selects the scene.
        const PagePosition page{DIAN_YING_ID, FRAME_DIANYING_VIEW, 7, c.ctlClass};
        auto scene = scenes.createDetail(page, VideoRecord{7});
        if (!c.scene) {
            EXPECT_EQ(scene, nullptr) << c.ctlClass;
            // A class without a scene must leave no road behind either.
            EXPECT_TRUE(scenes.roads.empty()) << c.ctlClass;
            continue;
        }
        ASSERT_NE(scene, nullptr) << c.ctlClass;
        EXPECT_EQ(scene->name(), c.scene);
        ASSERT_EQ(scenes.roads.size(), 1u);
        EXPECT_EQ(scenes.roads[0].page, page);
        EXPECT_EQ(scenes.roads[0].video.videoID, 7);
    }
}
