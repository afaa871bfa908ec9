#include "HomeBox.h"

#include <filesystem>

#include "shell/Definitions.h"

using engine::Key;

namespace {

std::vector<std::pair<int, std::string>> titleTilesByColumn(const nlohmann::json& titleFrame) {
    std::vector<std::pair<int, std::string>> tiles;
    for (const auto& c : titleFrame["controls"])
        if (c["type"] == enCtlType_Title) tiles.push_back({c["grid"][1].get<int>(), c["name"].get<std::string>()});
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

nlohmann::json control(const nlohmann::json& frame, int id) {
    for (const auto& c : frame["controls"])
        if (c["id"] == id) return c;
    return {};
}

} // namespace

TEST(HomeScene, TitleBarListsThePagesInOrderAndShowsFocusAndChoice) {
    HomeBox h;
    h.startToHome();
    auto title = h.frame(FRAME_TITLE_ID);
    std::vector<std::pair<int, std::string>> expected = {{1, "个人"}, {2, "推荐"}, {3, "电影"}, {4, "电视剧"},
                                                         {5, "动漫"}, {6, "综艺"}, {7, "设置"}, {8, "查找"}};
    EXPECT_EQ(titleTilesByColumn(title), expected);
    // The focused tile grows by 20 points both ways; the others keep 197 x 86.
    auto focused = control(title, TUI_JIAN_ID);
    EXPECT_TRUE(focused["focused"]);
    EXPECT_TRUE(focused["chosen"]);
    EXPECT_NEAR(focused["rect"][2].get<double>(), 217, 0.01);
    EXPECT_NEAR(focused["rect"][3].get<double>(), 106, 0.01);
    auto other = control(title, DIAN_YING_ID);
    EXPECT_FALSE(other["focused"]);
    EXPECT_NEAR(other["rect"][2].get<double>(), 197, 0.01);
    // The clock and the logo are up.
    auto d = h.dump();
    bool logo = false;
    for (const auto& s : d["sprites"]) {
        if (s["image"] != "Common/Logo.png") continue;
        logo = true;
        // Its top-left corner at 5 % of the width and 97 % of the height.
        EXPECT_NEAR(s["rect"][0].get<double>(), 96, 0.01);
        EXPECT_NEAR(s["rect"][1].get<double>() + s["rect"][3].get<double>(), 1047.6, 0.01);
    }
    EXPECT_TRUE(logo);
    EXPECT_GT(h.engine.scheduler.count(), 0u);
}

TEST(HomeScene, MovingAlongTheTitleBarChoosesTheSearchTileWithoutOpeningIt) {
    HomeBox h;
    h.startToHome();
    for (int i = 0; i < 6; ++i) h.press(Key::Right);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), CHA_ZHAO_ID);
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], CHA_ZHAO_ID);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    h.press(Key::Right); // the bar's right end
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), CHA_ZHAO_ID);
    // Back along the bar to 推荐 rebuilds the recommend page from the cached reply, once.
    for (int i = 0; i < 6; ++i) h.press(Key::Left);
    h.runUntilIdle();
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
    EXPECT_EQ(h.homeScene.clientName, "TuiJian");
    auto frames = h.mainFrame()["frames"];
    int recommend = 0;
    for (const auto& f : frames) recommend += f["id"] == FRAME_TUI_JIAN_ID;
    EXPECT_EQ(recommend, 1) << "nothing of the earlier page may stay";
    EXPECT_EQ(h.homeScene.clientFram.size(), 2u);
    // The page's tiles are there once each.
    auto tiles = h.frame(FRAME_TUI_JIAN_ID)["controls"];
    auto reply = h.homeScene_TuiJian.TuiJianTab["data"];
    EXPECT_EQ(tiles.size(), reply.size());
}

TEST(HomeScene, LeftAtTheRecommendPagesLeftEdgeDoesNothing) {
    HomeBox h;
    h.startToHome();
    h.press(Key::Down);
    ASSERT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    int tile = h.focusedControl(FRAME_TUI_JIAN_ID);
    h.press(Key::Left);
    h.press(Key::Left);
    EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), tile);
    EXPECT_EQ(h.homeScene.clientName, "TuiJian");
    EXPECT_EQ(h.sceneName(), "HomeScene");
}

TEST(HomeScene, BackTwiceEndsTheProgramOnlyWithinTwoWholeSeconds) {
    struct Case {
        double gap;
        bool ends;
        bool fromGrid; // back works the same from the grid and from the title bar
    } cases[] = {{0, true, true}, {1, true, true}, {2, true, true}, {3, false, true}, {1, true, false}, {3, false, false}};
    for (const auto& c : cases) {
        HomeBox h;
        h.startToHome();
        if (c.fromGrid) h.press(Key::Down);
        h.press(Key::Back);
        EXPECT_FALSE(h.ended());
        bool notice = false;
        auto labels = h.dump()["labels"];
        for (const auto& l : labels) notice |= l["text"] == "再按一次退出程序";
        EXPECT_TRUE(notice);
        h.run(c.gap);
        h.press(Key::Back);
        EXPECT_EQ(h.ended(), c.ends) << "second back after " << c.gap << " s, from the "
                                             << (c.fromGrid ? "grid" : "title bar");
    }
}

// The exit clock belongs to the page's module: rebuilding the page from a new reply
// between the two presses does not reset it.
TEST(HomeScene, TheExitClockSurvivesARebuiltRecommendPage) {
    HomeBox h;
    h.startToHome();
    h.press(Key::Back);
    auto before = h.homeScene_TuiJian.GetCenterFrame();
    h.press(Key::Left);  // 个人: not part of the portal yet
    h.press(Key::Right); // 推荐 again: the page is built anew
    ASSERT_NE(h.homeScene_TuiJian.GetCenterFrame(), before);
    h.run(1);
    h.press(Key::Back);
    EXPECT_TRUE(h.ended());
}

TEST(HomeScene, RecommendPicturesAreStoredByListPosition) {
    HomeBox h;
    h.startToHome();
    auto reply = h.homeScene_TuiJian.TuiJianTab["data"];
    ASSERT_FALSE(reply.empty());
    for (std::size_t i = 1; i <= reply.size(); ++i) {
        std::string file = h.paths.DownPath + "TuiJian_" + std::to_string(i) + ".jpg";
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    // Each tile shows its own downloaded picture.
    auto d = h.dump();
    int shown = 0;
    for (const auto& s : d["sprites"])
        shown += s["image"].get<std::string>().find("Ovra_Download/TuiJian_") != std::string::npos;
    EXPECT_EQ(shown, static_cast<int>(reply.size()));
}

TEST(HomeScene, PositionOfAPageThePortalDoesNotHaveYetAddsNothing) {
    HomeBox h;
    h.startToHome();
    auto& home = h.homeScene;
    auto scene = home.create(&h.homeScene_TuiJian.TuiJianTab, HomeScene::Page(SHE_ZHI_ID, 1, SHE_ZHI_ID));
    h.engine.director.replaceScene(scene);
    h.run(0.1);
    EXPECT_EQ(home.clientFram.size(), 1u);
    EXPECT_EQ(h.mainFrame()["frames"].size(), 1u);
    // The title bar still works.
    h.press(Key::Right);
    h.press(Key::Down);
    h.press(Key::Enter);
    EXPECT_EQ(h.sceneName(), "HomeScene");
}
