#include "RecommendFixture.h"

#include "shell/Definitions.h"

using engine::Key;

// Whatever the service sends as a recommendation page, the home scene shows what it can
// and the remote keeps working.
TEST(BadReplies, RecommendPageShowsWhatItCanAndKeysStayDefined) {
    const char* replies[] = {
        R"({})",
        R"({"data": "nothing"})",
        R"({"data": [1, "two", null, [], {}]})",
        R"({"data": [{"id": "7", "type": "3", "left": "x", "width": -50, "height": 1e300, "img": 5,
                      "CroIndex": 1, "VerIndex": 1, "CroSpace": 1, "VerSpace": 1}]})",
        R"({"data": [{"id": 1, "type": 3, "left": 5000, "top": -900, "width": 300, "height": 300,
                      "CroIndex": 1, "VerIndex": 1, "CroSpace": 1, "VerSpace": 1},
                     {"id": 2, "type": 4, "left": 0, "top": 0, "width": 300, "height": 300,
                      "CroIndex": 1, "VerIndex": 1, "CroSpace": 2, "VerSpace": 2},
                     {"id": 3, "type": 99, "kind": 77, "class": -4, "left": 100, "top": 100, "width": 300,
                      "height": 300, "CroIndex": 40, "VerIndex": 2, "CroSpace": 1, "VerSpace": 1},
                     {"id": 4, "type": 7, "left": 10, "top": 10, "width": 30, "height": 30,
                      "CroIndex": -3, "VerIndex": 0, "CroSpace": 100000, "VerSpace": 2147483647}]})",
    };
    HomeBox h;
    h.startToHome();
    for (const char* text : replies) {
        auto reply = nlohmann::json::parse(text);
        auto scene = h.homeScene.create(&reply, HomeScene::Page(TUI_JIAN_ID, 1, 1));
        h.engine.director.replaceScene(scene);
        h.run(0.1);
        EXPECT_EQ(h.sceneName(), "HomeScene") << text;
        for (Key k : {Key::Down, Key::Right, Key::Down, Key::Left, Key::Up, Key::Enter, Key::Down, Key::Right,
                      Key::Right, Key::Up, Key::Up})
            h.press(k);
        h.run(0.2);
        EXPECT_FALSE(h.ended()) << text;
        EXPECT_EQ(h.sceneName(), "HomeScene") << text;
    }
}

// A recommendation reply asked for by a home scene that has since been replaced by a new
// one changes nothing on the new scene, even when it arrives before the new scene runs.
TEST(BadReplies, AReplyForAReplacedHomeSceneChangesNothing) {
    HomeBox h;
    h.startToHome();
    h.advance(601); // the cached reply has gone stale
    h.run(0.05);
    auto& director = h.engine.director;
    director.dispatchKey(Key::Left);
    director.dispatchKey(Key::Right); // 推荐: asks for the recommendation again
    ASSERT_GT(h.http.inFlight(), 0u);

    showHome(h, recommendRow({enCtlClass_DY}), HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 101));
    h.run(0.1);
    EXPECT_EQ(h.http.inFlight(), 0u);
    const auto tiles = h.frame(FRAME_TUI_JIAN_ID)["controls"];
    ASSERT_EQ(tiles.size(), 1u) << "the late reply rebuilt the new scene's page";
    EXPECT_EQ(tiles[0]["id"], 101);
    EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), 101);
}

// When the recommendation cannot be fetched for a switch, the notice shows and the page
// that was showing stays, with the focus in the title bar.
TEST(BadReplies, AFailedSwitchToTheRecommendPageKeepsTheOldPage) {
    HomeBox h;
    h.startToHome();
    auto before = h.homeScene_TuiJian.GetCenterFrame();
    h.advance(601); // the cached reply has gone stale
    h.run(0.05);
    h.server->stop();
    h.press(Key::Left);
    h.press(Key::Right); // 推荐: the request fails
    h.run(0.1);
    EXPECT_TRUE(h.engine.log.contains("HTTPRequest failed !!!"));
    bool notice = false;
    const auto labels = h.dump()["labels"];
    for (const auto& l : labels) notice |= l["text"] == "无法连接到网络，请确认网络连接是否正常";
    EXPECT_TRUE(notice);
    EXPECT_EQ(h.homeScene_TuiJian.GetCenterFrame().get(), before.get());
    EXPECT_EQ(h.homeScene.clientName, "TuiJian");
    EXPECT_FALSE(h.frame(FRAME_TUI_JIAN_ID).is_null());
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
}

// A reply that brings thousands of tiles piled on one spot, or tiles on no row of the grid,
// keeps only the tiles that can take the focus and makes controls for no more than a few
// hundred of the pile, and the keys stay defined.
TEST(BadReplies, TilesThatCouldNeverTakeTheFocusAreNotMade) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 1; i <= 5000; ++i)
        data.push_back({{"id", i}, {"type", enCtlType_Free}, {"class", enCtlClass_DY}, {"left", 50}, {"top", 500},
                        {"width", 240}, {"height", 300}, {"img", "Common/ImgReady.png"}, {"name", "片"},
                        {"CroIndex", i % 2 ? 1 : 33}, {"VerIndex", 1}, {"CroSpace", 1}, {"VerSpace", 1}});
    const nlohmann::json reply = {{"data", data}};
    HomeBox h;
    h.startToHome();
    showHome(h, reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 1));
    const auto tiles = h.frame(FRAME_TUI_JIAN_ID)["controls"];
    EXPECT_EQ(h.frame(FRAME_TUI_JIAN_ID)["items"], 2500);
    EXPECT_LE(tiles.size(), TVFrame::kMaxWindowCtls + 1) << "the tiles on top, and the focused one at the bottom";
    for (const auto& tile : tiles) EXPECT_EQ(tile["grid"][0], 1) << "a tile of row 33 was made";
    for (Key k : {Key::Right, Key::Down, Key::Left, Key::Up, Key::Down}) h.press(k);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
}

// A recommendation that cannot be read (not JSON, no list of tiles) is no reason to
// leave the page that shows: it stays as after a failure, only without the notice.
TEST(BadReplies, AnUnreadableRecommendationKeepsTheOldPageWithoutANotice) {
    for (const char* action : {"notjson", "wrongshape", "empty"}) {
        SCOPED_TRACE(action);
        HomeBox h;
        h.startToHome();
        h.press(Key::Right); // 电影
        ASSERT_EQ(h.homeScene.clientName, "DianYing");
        h.advance(601); // the cached recommendation has gone stale
        h.run(0.05);
        h.server->faults().add(*catalog::parseFault(std::string("/api/android/recommend/index=") + action, nullptr));
        h.press(Key::Left); // 推荐: the request brings nothing to show
        h.run(0.1);
        EXPECT_FALSE(h.engine.log.contains("HTTPRequest failed !!!"));
        EXPECT_EQ(h.homeScene.clientName, "DianYing");
        EXPECT_FALSE(h.frame(FRAME_DIANYING_VIEW).is_null());
        EXPECT_TRUE(h.frame(FRAME_TUI_JIAN_ID).is_null());
        EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    }
}
