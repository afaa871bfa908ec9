#include "RecommendFixture.h"

#include <algorithm>

using engine::Key;

// Enter on a recommend tile: titles and topics open a scene of their own, given the page
// position and the tile's id, and the clock is stopped as the home scene goes; a tile of
// any other class opens nothing and the clock keeps running.
TEST(RecommendPage, EnterOpensByClassAndStopsTheClockOnlyWhenItLeaves) {
    struct Case {
        int ctlClass;
        bool opens;
    } cases[] = {{enCtlClass_DY, true}, {enCtlClass_DSJ, true}, {enCtlClass_DM, true},
                 {enCtlClass_ZY, true}, {enCtlClass_ZB, true},  {enCtlClass_ZT, true},
                 {enCtlClass_NULL, false}, {99, false},         {-4, false}};
    std::vector<int> classes;
    for (const auto& c : cases) classes.push_back(c.ctlClass);
    const auto reply = recommendRow(classes);

    HomePortal h;
    h.startToHome();
    std::vector<PagePosition> opened;
    std::vector<int> videoIDs;
    h.portal->openDetail = [&](const PagePosition& page, int videoID) {
        opened.push_back(page);
        videoIDs.push_back(videoID);
        return engine::Scene::create("DetailScene");
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int id = 101 + static_cast<int>(i);
        const int cls = cases[i].ctlClass;
        // A position into the page puts the focus on that tile.
        showHome(h, reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, id));
        ASSERT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID) << "class " << cls;
        ASSERT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), id) << "class " << cls;
        const std::size_t before = opened.size();
        auto clock = h.portal->homeScene.DateTime;

        h.press(Key::Enter);
        h.portal->runFor(0.05);
        if (cases[i].opens) {
            ASSERT_EQ(opened.size(), before + 1) << "class " << cls << " opens once per enter";
            EXPECT_EQ(opened.back().titleID, TUI_JIAN_ID);
            EXPECT_EQ(opened.back().frameID, FRAME_TUI_JIAN_ID);
            EXPECT_EQ(opened.back().ctlID, id);
            EXPECT_EQ(opened.back().ctlClass, cls);
            EXPECT_EQ(videoIDs.back(), id);
            EXPECT_EQ(h.sceneName(), "DetailScene");
            EXPECT_EQ(clock->m_TimeID, 0) << "class " << cls << ": the clock stops with the home scene";
        } else {
            EXPECT_EQ(opened.size(), before) << "class " << cls;
            EXPECT_EQ(h.sceneName(), "HomeScene") << "class " << cls;
            EXPECT_GT(clock->m_TimeID, 0) << "class " << cls << ": the clock keeps running";
        }
    }
}

// Right at the right edge of the recommend page puts the focus into the title bar; the
// movies page is not part of the portal yet, so the page stays.
TEST(RecommendPage, RightAtTheRightEdgeFocusesTheTitleBar) {
    HomePortal h;
    h.startToHome();
    showHome(h, recommendRow({enCtlClass_DY, enCtlClass_DY}), HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 101));
    h.press(Key::Right);
    ASSERT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    ASSERT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), 102);
    h.press(Key::Right);
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
    EXPECT_EQ(h.portal->homeScene.clientName, "TuiJian");
    EXPECT_FALSE(h.frame(FRAME_TUI_JIAN_ID).is_null());
}

// Scene-level handling runs before the page's: an enter or back that names no tile is
// logged by the scene and then by the page, and such a back still counts towards the
// exit. The menu key is only logged.
TEST(RecommendPage, EventsWithoutATileAreLoggedByTheSceneThenThePage) {
    HomePortal h;
    h.startToHome();
    showHome(h, recommendRow({enCtlClass_DY}), HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 101));
    h.portal->homeScene.tvFrame->GetSelFrame()->SetSelectCtl(0); // the frame keeps the focus, no tile has it
    auto& log = h.portal->engine.log;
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
    EXPECT_FALSE(h.portal->ended());
    h.press(Key::Back);
    EXPECT_TRUE(h.portal->ended());
}
