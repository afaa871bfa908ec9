#include "CatalogPortal.h"

#include "shell/Definitions.h"

// The way home from another scene: the recommendation is asked for again and a new home
// scene shows the page and the tile of the position that the scene was opened with.
TEST(Roads, GoingHomeLandsOnThePositionGiven) {
    CatalogPortal h;
    h.startToHome();
    auto tiles = h.frame(FRAME_TUI_JIAN_ID)["controls"];
    ASSERT_GE(tiles.size(), 2u);
    const int tile = tiles[1]["id"];

    h.portal->engine().director.replaceScene(engine::Scene::create("DianYingScene"));
    h.portal->runFor(0.05);
    h.portal->goHome(PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, tile, enCtlClass_DY});
    h.portal->runFor(0.05);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), tile);
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], TUI_JIAN_ID);
}

// A reply that comes after the scene that asked has gone changes nothing; after a
// failure the scene stays.
TEST(Roads, GoingHomeFromASceneThatHasGoneOrWithoutAReplyStays) {
    CatalogPortal h;
    h.startToHome();
    auto& director = h.portal->engine().director;
    h.portal->manualClock()->advance(601); // the cached recommendation is stale: the reply takes a request

    director.replaceScene(engine::Scene::create("DianYingScene"));
    h.portal->runFor(0.05);
    h.portal->goHome(PagePosition{TUI_JIAN_ID, 1, 1, 0});
    director.replaceScene(engine::Scene::create("YanYuanScene")); // another road taken meanwhile
    h.portal->runFor(0.1);
    EXPECT_EQ(h.sceneName(), "YanYuanScene");

    h.server->faults().add(*catalog::parseFault("/api/android/recommend/index=status:500", nullptr));
    h.portal->manualClock()->advance(601);
    h.portal->goHome(PagePosition{TUI_JIAN_ID, 1, 1, 0});
    h.portal->runFor(0.1);
    EXPECT_EQ(h.sceneName(), "YanYuanScene");
    EXPECT_TRUE(h.logged("HTTPRequest failed !!!"));
}
