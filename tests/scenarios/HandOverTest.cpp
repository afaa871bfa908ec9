#include "CatalogPortal.h"

#include "app/Modules.h"

#include "shell/Definitions.h"

// The loading scene gives way to the home scene at the first 3-second tick after the
// recommendation reply arrived, never earlier.
TEST(HandOver, HomeSceneAppearsAtThreeSecondsAndNotBefore) {
    CatalogPortal h;
    h.portal->start();
    h.portal->runFor(2.99);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    EXPECT_TRUE(h.portal->modules().loadingScene.DataTab.has_value()) << "the reply is in long before the tick";
    h.portal->runFor(0.02);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    // The recommend page, with the focus on its title-bar tile.
    EXPECT_EQ(h.portal->modules().homeScene.clientName, "TuiJian");
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], TUI_JIAN_ID);
}

TEST(HandOver, AReplyArrivingAfterTheFirstTickIsHandedOverAtTheNext) {
    CatalogPortal h({*catalog::parseFault("/api/android/recommend/index=status:503", nullptr)});
    h.portal->start();
    h.portal->runFor(3.1);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    EXPECT_TRUE(h.logged("HTTPRequest failed !!!"));
    // The reply comes in at 3.1 s.
    h.portal->modules().loadingScene.RequestEnd(nlohmann::json{{"data", nlohmann::json::array()}});
    h.portal->runFor(2.85); // 5.95 s
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    h.portal->runFor(0.1); // past 6 s
    EXPECT_EQ(h.sceneName(), "HomeScene");
}

TEST(HandOver, NoReplyAtAllKeepsTheLoadingScene) {
    CatalogPortal h({*catalog::parseFault("/api/android/recommend/index=notjson", nullptr)});
    h.portal->start();
    h.portal->runFor(9.5);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    EXPECT_FALSE(h.logged("HTTPRequest failed !!!")) << "a bad body is not a network failure";
}

// Once the home scene has taken over, nothing keeps the loading scene and its picture,
// which is as large as the screen, in memory.
TEST(HandOver, TheLoadingScenesPictureGoesWithIt) {
    CatalogPortal h;
    h.portal->start();
    h.portal->runFor(0.5);
    std::weak_ptr<engine::Layer> splash = h.portal->modules().loadingScene.Layer;
    ASSERT_FALSE(splash.expired());
    h.portal->runFor(2.6);
    ASSERT_EQ(h.sceneName(), "HomeScene");
    EXPECT_TRUE(splash.expired());
}
