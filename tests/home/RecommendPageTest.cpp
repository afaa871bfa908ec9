#include "RecommendFixture.h"

#include <algorithm>

using engine::Key;

// Enter on a recommend tile: titles and topics open a scene of their own through the
// road for their class, given the page position and the tile's id, and the clock is
// stopped as the home scene goes; a tile of any other class opens nothing and the clock
// keeps running.
TEST(RecommendPage, EnterOpensByClassAndStopsTheClockOnlyWhenItLeaves) {
    struct Case {
        int ctlClass;
        const char* road; // nothing: the tile opens nothing
        const char* scene;
    } cases[] = {{enCtlClass_DY, "createMovieDetail", "DianYingScene"},
                 {enCtlClass_DSJ, "createSeriesDetail", "DianShiJuScene"},
                 {enCtlClass_DM, "createSeriesDetail", "DianShiJuScene"},
                 {enCtlClass_ZY, "createSeriesDetail", "DianShiJuScene"},
                 {enCtlClass_ZB, "createMovieDetail", "DianYingScene"},
                 {enCtlClass_ZT, "createTopic", "SubJect"},
                 {enCtlClass_NULL, nullptr, "HomeScene"},
                 {99, nullptr, "HomeScene"},
                 {-4, nullptr, "HomeScene"}};
    std::vector<int> classes;
    for (const auto& c : cases) classes.push_back(c.ctlClass);
    const auto reply = recommendRow(classes);

    HomeBox h;
    h.startToHome();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int id = 101 + static_cast<int>(i);
        const int cls = cases[i].ctlClass;
        // A position into the page puts the focus on that tile.
        showHome(h, reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, id));
        ASSERT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID) << "class " << cls;
        ASSERT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), id) << "class " << cls;
        h.scenes.roads.clear();
        auto clock = h.homeScene.DateTime;

        h.press(Key::Enter);
        h.run(0.05);
        EXPECT_EQ(h.sceneName(), cases[i].scene) << "class " << cls;
        if (cases[i].road) {
            ASSERT_EQ(h.scenes.roads.size(), 1u) << "class " << cls << " opens once per enter";
            const auto& road = h.scenes.roads.back();
            EXPECT_EQ(road.name, cases[i].road);
            EXPECT_EQ(road.page, (PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, id, cls}));
            if (cls != enCtlClass_ZT) {
                EXPECT_EQ(road.video.videoID, id);
            }
            EXPECT_FALSE(clock->m_TimeID.active()) << "class " << cls << ": the clock stops with the home scene";
        } else {
            EXPECT_TRUE(h.scenes.roads.empty()) << "class " << cls;
            EXPECT_TRUE(clock->m_TimeID.active()) << "class " << cls << ": the clock keeps running";
        }
    }
}

// A road that leads nowhere yet (a portal without that scene) leaves the viewer on the
// tile, with the clock running.
TEST(RecommendPage, ATileWhoseSceneIsMissingStays) {
    HomeBox h;
    testing_support::RecordingScenes scenes;
    scenes.movieDetailMissing = true;
    HomeScene homeScene{h.engine, h.request, scenes};
    HomeScene_TuiJian page{h.engine, h.request, homeScene, scenes};
    homeScene.setPages({page.pageEntry()});
    h.openStorage();
    const auto reply = recommendRow({enCtlClass_DY});
    h.engine.director.runWithScene(homeScene.create(&reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 101)));
    h.run(0.05);
    h.press(Key::Enter);
    h.run(0.05);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_TRUE(h.logged("HomeScene_TuiJian: nothing opens class 1 yet"));
    EXPECT_TRUE(homeScene.DateTime->m_TimeID.active());
}

// Right at the right edge of the recommend page puts the focus into the title bar, on the
// movies tile, and the movies page replaces the recommend page.
TEST(RecommendPage, RightAtTheRightEdgeOpensTheMoviesPage) {
    HomeBox h;
    h.startToHome();
    showHome(h, recommendRow({enCtlClass_DY, enCtlClass_DY}), HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 101));
    h.press(Key::Right);
    ASSERT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    ASSERT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), 102);
    h.press(Key::Right);
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), DIAN_YING_ID);
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], DIAN_YING_ID);
    EXPECT_EQ(h.homeScene.clientName, "DianYing");
    EXPECT_TRUE(h.frame(FRAME_TUI_JIAN_ID).is_null());
    EXPECT_FALSE(h.frame(FRAME_DIANYING_VIEW).is_null());
}

// Scene-level handling runs before the page's: an enter or back that names no tile is
// logged by the scene and then by the page, and such a back still counts towards the
// exit. The menu key is only logged.
TEST(RecommendPage, EventsWithoutATileAreLoggedByTheSceneThenThePage) {
    HomeBox h;
    h.startToHome();
    showHome(h, recommendRow({enCtlClass_DY}), HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 101));
    h.homeScene.tvFrame->GetSelFrame()->SetSelectCtl(0); // the frame keeps the focus, no tile has it
    auto& log = h.engine.log;
    log.clearCapture();

    h.press(Key::Enter);
    h.press(Key::Menu);
    h.press(Key::Back);
    std::vector<std::string> lines;
    for (const auto& line : log.captured())
        if (line.rfind("HomeScene", 0) == 0) lines.push_back(line);
    const std::vector<std::string> expected = {"HomeScene:OnEnter error!!!", "HomeScene_TuiJian:OnEnter error!!!",
                                               "HomeScene:OnKeyPad KeyType menu", "HomeScene:OnBack error!!!",
                                               "HomeScene_TuiJian:OnBack error!!!"};
    EXPECT_EQ(lines, expected);
    bool notice = false;
    const auto labels = h.dump()["labels"];
    for (const auto& l : labels) notice |= l["text"] == "再按一次退出程序";
    EXPECT_TRUE(notice);
    EXPECT_FALSE(h.ended());
    h.press(Key::Back);
    EXPECT_TRUE(h.ended());
}
