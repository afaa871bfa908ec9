#include "HomePortal.h"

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
    HomePortal h;
    h.startToHome();
    for (const char* text : replies) {
        auto reply = nlohmann::json::parse(text);
        auto scene = h.portal->homeScene.create(&reply, HomeScene::Page(TUI_JIAN_ID, 1, 1));
        h.portal->engine.director.replaceScene(scene);
        h.portal->runFor(0.1);
        EXPECT_EQ(h.sceneName(), "HomeScene") << text;
        for (Key k : {Key::Down, Key::Right, Key::Down, Key::Left, Key::Up, Key::Enter, Key::Down, Key::Right,
                      Key::Right, Key::Up, Key::Up})
            h.press(k);
        h.portal->runFor(0.2);
        EXPECT_FALSE(h.portal->ended()) << text;
        EXPECT_EQ(h.sceneName(), "HomeScene") << text;
    }
}

TEST(BadReplies, NoReplyAtAllKeepsTheLoadingScene) {
    HomePortal h({*catalog::parseFault("/api/android/recommend/index=notjson", nullptr)});
    h.portal->start();
    h.portal->runFor(9.5);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    EXPECT_FALSE(h.portal->engine.log.contains("HTTPRequest failed !!!")) << "a bad body is not a network failure";
}
