#include "PersonalPagesBox.h"
#include "service/Request.h"

using engine::Key;

namespace {

std::vector<int> frameIds(const nlohmann::json& dump) {
    std::vector<int> ids;
    const nlohmann::json main = testing_support::mainFrameOf(dump);
    for (const auto& f : main["frames"]) ids.push_back(f["id"]);
    return ids;
}

bool showsImage(const nlohmann::json& dump, const std::string& image) {
    for (const auto& s : dump["sprites"])
        if (s["image"] == image) return true;
    return false;
}

TEST(HomePages, EachPageBringsItsFramesAndTakesEverythingAlongWhenItGoes) {
    PersonalPagesBox b;
    b.record(play::kHistory, 2, 101);
    b.showRecommend();
    b.press(Key::Left); // 个人
    auto d = b.dump();
    EXPECT_EQ(b.homeScene.clientName, "GeRen");
    EXPECT_EQ(frameIds(d), (std::vector<int>{FRAME_TITLE_ID, FRAME_GE_REN_SHAIXUAN, FRAME_GE_REN_MENU,
                                             FRAME_GE_REN_CENTER}));
    EXPECT_EQ(b.homeScene.clientFram.size(), 6u);
    EXPECT_TRUE(showsImage(d, "Common/ClassifyBG.png"));
    EXPECT_TRUE(b.showsText("历史记录"));
    EXPECT_EQ(b.request.REQUEST_LAYERID(), "HomeScene_GeRen");

    for (int i = 0; i < 6; ++i) b.press(Key::Right); // along the bar to 设置
    d = b.dump();
    EXPECT_EQ(b.homeScene.clientName, "SheZhi");
    EXPECT_EQ(frameIds(d), (std::vector<int>{FRAME_TITLE_ID, FRAME_SHE_ZHI_ID}));
    EXPECT_EQ(b.homeScene.clientFram.size(), 3u);
    EXPECT_EQ(b.request.REQUEST_LAYERID(), "SettingUpLeft");
    // Nothing of the personal page stays: its lists, its category list, its picture.
    EXPECT_FALSE(showsImage(d, "Common/ClassifyBG.png"));
    EXPECT_FALSE(b.showsText("历史记录"));
    EXPECT_FALSE(b.showsText("标题101"));
    EXPECT_EQ(b.geRen.m_pImgUser->parent(), nullptr);
    EXPECT_EQ(b.list.m_pLayer->parent(), nullptr);

    b.press(Key::Left); // 综艺: not a page of this home scene, the settings stay
    for (int i = 0; i < 5; ++i) b.press(Key::Left);
    b.runUntilIdle();
    EXPECT_EQ(b.homeScene.clientName, "GeRen");
    EXPECT_FALSE(b.showsText("视频设置"));
    EXPECT_EQ(b.settings.m_pLayer->parent(), nullptr);
}

TEST(HomePages, ThePersonalPagesRightEdgeLeadsToTheRecommendPageAndItsLeftEdgeNowhere) {
    PersonalPagesBox b;
    for (int id = 101; id <= 102; ++id) b.record(play::kHistory, 2, id);
    b.showRecommend();
    b.pressAll({Key::Left, Key::Down});
    ASSERT_EQ(b.focusedFrame(), FRAME_GE_REN_MENU);
    b.press(Key::Left);
    EXPECT_EQ(b.homeScene.clientName, "GeRen");
    EXPECT_EQ(b.focusedFrame(), FRAME_GE_REN_MENU);
    b.pressAll({Key::Right, Key::Right, Key::Right});
    b.runUntilIdle();
    EXPECT_EQ(b.homeScene.clientName, "TuiJian");
    EXPECT_EQ(b.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(b.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
}

// Each widget takes the keys only while its own frame has the focus.
TEST(HomePages, TheWidgetModeFollowsTheFocusOntoAndOffTheWidgetsFrames) {
    PersonalPagesBox b;
    b.record(play::kHistory, 2, 101);
    b.showPage(GE_REN_ID);
    struct Step {
        Key key;
        int frame;
        bool widget;
    } steps[] = {
        {Key::Down, FRAME_GE_REN_MENU, false},       {Key::Right, FRAME_GE_REN_CENTER, false},
        {Key::Up, FRAME_GE_REN_SHAIXUAN, true},      {Key::Left, FRAME_GE_REN_SHAIXUAN, true},
        {Key::Down, FRAME_GE_REN_CENTER, false},     {Key::Up, FRAME_GE_REN_SHAIXUAN, true},
        {Key::Up, FRAME_TITLE_ID, false},
    };
    for (const auto& s : steps) {
        b.press(s.key);
        EXPECT_EQ(b.focusedFrame(), s.frame);
        EXPECT_EQ(b.homeScene.ScriptKeyPad, s.widget) << s.frame;
    }
}

} // namespace
