#include "RecommendFixture.h"

#include <algorithm>

using engine::Key;

namespace {

bool isInMainFrame(const TVMainFrame& main, const TVFramePtr& frame) {
    const auto& frames = main.GetFrameList();
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

} // namespace

// The recommend page is rebuilt when its reply comes in. When the viewer has moved into
// the old page in the meantime, the focus must not stay with a frame that has left the
// screen: it goes to the title bar, on the 推荐 tile, and the keys work on the new page.
TEST(HomeFocus, ALateRecommendReplyHandsTheFocusToTheTitleBar) {
    HomeBox h;
    h.startToHome();
    auto& home = h.homeScene;
    auto& director = h.engine.director;
    h.advance(601); // the cached reply has gone stale
    h.run(0.05);

    // Keys straight to the scene, so that the request stays under way between them.
    director.dispatchKey(Key::Left); // 个人: not part of the portal yet, the page stays
    director.dispatchKey(Key::Right); // 推荐: asks for the recommendation again
    ASSERT_GT(h.http.inFlight(), 0u);
    director.dispatchKey(Key::Down);
    auto oldCentre = home.tvFrame->GetSelFrame();
    ASSERT_EQ(oldCentre->GetCtlID(), FRAME_TUI_JIAN_ID);

    h.run(0.1); // the reply arrives and the page is rebuilt
    ASSERT_NE(h.homeScene_TuiJian.GetCenterFrame().get(), oldCentre.get());
    auto current = home.tvFrame->GetSelFrame();
    ASSERT_TRUE(current);
    EXPECT_TRUE(isInMainFrame(*home.tvFrame, current)) << "the focus is in a frame that is no longer on screen";
    EXPECT_EQ(current->GetCtlID(), FRAME_TITLE_ID);
    EXPECT_FALSE(oldCentre->GetSelect());
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);

    h.press(Key::Down);
    EXPECT_EQ(home.tvFrame->GetSelFrame().get(), h.homeScene_TuiJian.GetCenterFrame().get());
    EXPECT_TRUE(h.homeScene_TuiJian.GetCenterFrame()->GetSelect());
}

// A widget behind a Script frame takes the arrows, enter and back while its frame has the
// focus, and gives the focus back with setFocus from inside its own key handler.
TEST(HomeFocus, AWidgetTakesTheKeysUntilItHandsTheFocusBack) {
    HomeBox h;
    h.startToHome();
    auto& home = h.homeScene;
    showHome(h, recommendRow({enCtlClass_DY, enCtlClass_DY}), HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 101));

    std::vector<int> keys;
    int begun = 0;
    // A page that offers nothing but its widget.
    PageEntry widgetPage;
    widgetPage.pageId = GE_REN_ID;
    widgetPage.clientName = "GeRen";
    widgetPage.widgets.push_back({FRAME_GE_REN_SHAIXUAN, [&] { ++begun; }, [&](int key) {
                                      keys.push_back(key);
                                      if (key == kKeyUp) home.setFocus(FRAME_TUI_JIAN_ID, 102);
                                  }});
    home.setPages({h.homeScene_TuiJian.pageEntry(), widgetPage});
    auto widget = home.createScriptFrame(FRAME_GE_REN_SHAIXUAN);
    widget->SetIndexInfo(3, 1, 1, 1); // below the recommend frame
    home.tvFrame->AddFrame(widget);
    home.tvFrame->ResetIndexInfo();

    h.press(Key::Down);
    ASSERT_EQ(h.focusedFrame(), FRAME_GE_REN_SHAIXUAN);
    EXPECT_TRUE(home.ScriptKeyPad);
    EXPECT_EQ(begun, 1);
    h.press(Key::Left);
    h.press(Key::Right);
    h.press(Key::Down);
    h.press(Key::Enter);
    EXPECT_EQ(keys, (std::vector<int>{kKeyLeft, kKeyRight, kKeyDown, kKeyEnter})) << "each key reaches the widget once";
    EXPECT_EQ(h.focusedFrame(), FRAME_GE_REN_SHAIXUAN) << "the widget's frame keeps the focus";
    EXPECT_EQ(h.sceneName(), "HomeScene");

    h.press(Key::Up); // the widget hands the focus back
    EXPECT_FALSE(home.ScriptKeyPad);
    EXPECT_FALSE(home.ScriptKeyPadResponse);
    EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), 102);
    h.press(Key::Left);
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), 101) << "out of widget mode the arrows move the grid focus";

    h.press(Key::Down); // entering the frame again begins the widget again
    EXPECT_EQ(h.focusedFrame(), FRAME_GE_REN_SHAIXUAN);
    EXPECT_TRUE(home.ScriptKeyPad);
    EXPECT_EQ(begun, 2);
}
