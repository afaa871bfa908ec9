#include "CatalogPortal.h"
#include "RecordingPlayer.h"

#include "app/Modules.h"
#include "home/HomeScene.h"
#include "platform/Json.h"
#include "shell/Definitions.h"

using engine::Key;
using nlohmann::json;

namespace {

// The first recommend tile of a content class.
json tileOf(CatalogPortal& h, int ctlClass) {
    for (const auto& tile : h.portal->modules().homeScene_TuiJian.TuiJianTab["data"])
        if (tile["class"] == ctlClass) return tile;
    ADD_FAILURE() << "the recommendation has no tile of class " << ctlClass;
    return {};
}

// The home scene with the focus on a recommend tile, as the way back from a scene builds it.
void focusTile(CatalogPortal& h, int tileId) {
    const json reply = h.portal->modules().homeScene_TuiJian.TuiJianTab;
    h.portal->engine().director.replaceScene(
        h.portal->createHome(&reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, tileId)));
    h.portal->runFor(0.05);
    ASSERT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), tileId);
}

bool shows(CatalogPortal& h, const std::string& text) { return testing_support::showsTextIn(h.dump(), text); }

struct PlayerPortal : CatalogPortal {
    PlayerPortal() { portal->bridge().setPlayerCommand(player.command()); }
    RecordingPlayer player;
};

} // namespace

// Enter on a recommend tile opens the detail scene of its class with the page position and
// the tile's id, shows the title, and back lands on the same tile again.
TEST(DetailScenes, RecommendTilesOpenTheirSceneAndBackReturnsToTheTile) {
    struct Case {
        int ctlClass;
        const char* scene;
    } cases[] = {{enCtlClass_DY, "DianYingScene"},
                 {enCtlClass_ZB, "DianYingScene"},
                 {enCtlClass_DSJ, "DianShiJuScene"},
                 {enCtlClass_DM, "DianShiJuScene"},
                 {enCtlClass_ZY, "DianShiJuScene"}};
    CatalogPortal h;
    h.startToHome();
    auto& modules = h.portal->modules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene + std::string(" class ") + std::to_string(c.ctlClass));
        const json tile = tileOf(h, c.ctlClass);
        const int id = tile["id"];
        focusTile(h, id);
        h.press(Key::Enter);
        h.portal->runUntilIdle();
        ASSERT_EQ(h.sceneName(), c.scene);
        const DetailScene& scene = c.scene == std::string("DianYingScene") ? static_cast<DetailScene&>(modules.dianYingScene)
                                                                          : modules.dianShiJuScene;
        EXPECT_EQ(scene.ParPageTab, (PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, id, c.ctlClass}));
        EXPECT_EQ(scene.videoTab.videoID, id);
        EXPECT_TRUE(shows(h, tile["name"].get<std::string>()));
        EXPECT_EQ(h.focusedControl(DetailScene::kTabRow), 1);

        h.press(Key::Down);
        h.press(Key::Back);
        h.portal->runFor(0.05);
        EXPECT_EQ(h.sceneName(), "HomeScene");
        EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
        EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), id);
    }
}

// A movie from the catalogue: its labels, favourite twice leaving one entry with the later
// time, and 播放 starting the configured player on the catalogue's clip with the play reply
// in its environment, the history record written. The move onto 演员 opens the actors,
// and 详情 there the movie again.
TEST(DetailScenes, MovieLabelsFavouriteAndPlay) {
    PlayerPortal h;
    h.startToHome();
    const json tile = tileOf(h, enCtlClass_DY);
    const int id = tile["id"];
    const catalog::Title& title = *h.server->catalogue().title(id);
    focusTile(h, id);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    char score[16];
    std::snprintf(score, sizeof score, "%g分", title.grade);
    EXPECT_TRUE(shows(h, score)) << score;
    EXPECT_TRUE(shows(h, "状态: "));
    EXPECT_TRUE(shows(h, "导演: " + title.director));
    const auto sprites = h.dump()["sprites"];
    const char* badge = title.quality == 2 ? "Common/GaoQing.png" : "Common/BiaoQing.png";
    EXPECT_TRUE(std::any_of(sprites.begin(), sprites.end(), [&](const json& s) { return s["image"] == badge; }));

    h.press(Key::Right);
    h.portal->runUntilIdle();
    EXPECT_EQ(h.sceneName(), "YanYuanScene");
    h.press(Key::Left);
    h.portal->runUntilIdle();
    EXPECT_EQ(h.sceneName(), "DianYingScene");

    auto& store = h.portal->store();
    const std::string favourite = "favorit:dianying:" + std::to_string(id);
    h.press(Key::Down);
    h.press(Key::Right);
    h.press(Key::Enter);
    const auto first = store.get(favourite);
    ASSERT_TRUE(first);
    h.portal->manualClock()->advance(5);
    h.press(Key::Enter);
    EXPECT_EQ(std::stoll(*store.get(favourite)), std::stoll(*first) + 5);
    EXPECT_EQ(h.portal->modules().play.getrows(
                  "SELECT key,value FROM data WHERE key like 'type%' ORDER BY value DESC LIMIT begin,num;", "favorit", 0,
                  10).size(), 1u);

    h.press(Key::Left);
    h.press(Key::Enter);
    const auto plays = h.player.plays(*h.portal);
    ASSERT_EQ(plays.size(), 1u);
    const std::string clip = h.server->baseUrl() + "/media/" + std::to_string(id) + "/1.avi";
    EXPECT_EQ(plays[0].args, std::vector<std::string>{clip});
    auto text = platform::parseJson(plays[0].text);
    ASSERT_TRUE(text);
    EXPECT_EQ((*text)["data"]["url"], clip);
    EXPECT_EQ(plays[0].list, "");
    EXPECT_TRUE(store.get("history:dianying:" + std::to_string(id)));
    EXPECT_TRUE(h.logged("AndroidJNI: player " + h.player.command().substr(0, h.player.command().find(' ')) +
                         " exited with status 0"));
}

// A live channel has no score, so the score reads "分" alone; its player gets the live
// page's last list, empty before the live page has loaded one in this run.
TEST(DetailScenes, LiveChannelGetsTheLiveList) {
    PlayerPortal h;
    h.startToHome();
    const int id = tileOf(h, enCtlClass_ZB)["id"];
    const std::string slice = R"({"errorcode":0,"data":[{"VideoID":50001,"VideoName":"新闻频道"}]})";
    for (const std::string& list : {std::string(), slice}) {
        SCOPED_TRACE(list.empty() ? "before the live page" : "after the live page");
        h.portal->modules().homeScene_ZB.SetTVList(list); // what the live page leaves after loading a list
        focusTile(h, id);
        h.press(Key::Enter);
        h.portal->runUntilIdle();
        EXPECT_TRUE(shows(h, "分"));
        h.press(Key::Down);
        h.press(Key::Enter);
        EXPECT_TRUE(h.logged("TVList:" + list));
        h.press(Key::Back);
        h.portal->runFor(0.05);
    }
    const auto plays = h.player.plays(*h.portal);
    ASSERT_EQ(plays.size(), 2u);
    std::vector<std::string> lists{plays[0].list, plays[1].list};
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(lists, (std::vector<std::string>{"", slice}));
    EXPECT_TRUE(h.portal->store().get("history:classZhibo:" + std::to_string(id)));
}

// A series from the catalogue: the picker holds a button per episode, even where the
// service counts them in text; episode 12 is asked for and played, the picker stays; back
// closes it onto 播放, and a second back returns to the tile.
TEST(DetailScenes, SeriesPickerPlaysAnEpisodeAndBackTwiceReturns) {
    for (int ctlClass : {enCtlClass_DSJ, enCtlClass_ZY}) {
        SCOPED_TRACE(ctlClass);
        PlayerPortal h;
        h.startToHome();
        const int id = tileOf(h, ctlClass)["id"];
        const catalog::Title& title = *h.server->catalogue().title(id);
        ASSERT_GE(title.episodes, 12);
        focusTile(h, id);
        h.press(Key::Enter);
        h.portal->runUntilIdle();
        auto& series = h.portal->modules().dianShiJuScene;
        EXPECT_EQ(series.Total, title.episodes);
        EXPECT_TRUE(shows(h, "状态: " + std::string(title.finished ? "全" : "更新至") + std::to_string(title.episodes) + "集"));
        h.press(Key::Down);
        h.press(Key::Enter);
        EXPECT_TRUE(shows(h, std::to_string(std::min(title.episodes, 56)) + "集"));
        for (Key k : {Key::Down, Key::Right, Key::Right, Key::Right}) h.press(k);
        h.press(Key::Enter);
        EXPECT_TRUE(h.logged("第 12 集"));
        const auto plays = h.player.plays(*h.portal);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].args,
                  std::vector<std::string>{h.server->baseUrl() + "/media/" + std::to_string(id) + "/12.avi"});
        EXPECT_TRUE(series.ScriptKeyPad);

        h.press(Key::Back);
        EXPECT_EQ(h.sceneName(), "DianShiJuScene");
        EXPECT_EQ(h.focusedFrame(), DetailScene::kActionRow);
        EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 1);
        h.press(Key::Back);
        h.portal->runFor(0.05);
        EXPECT_EQ(h.sceneName(), "HomeScene");
        EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), id);
    }
}

// A player that is missing or that exits at once is logged, and the portal goes on
// answering keys.
TEST(DetailScenes, ABrokenPlayerIsLoggedAndThePortalGoesOn) {
    struct Case {
        const char* command;
        const char* line;
    } cases[] = {{"portal-test-no-such-player --fs", "AndroidJNI: player portal-test-no-such-player failed to start"},
                 {"false", "AndroidJNI: player false exited with status 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CatalogPortal h;
        h.portal->bridge().setPlayerCommand(c.command);
        h.startToHome();
        focusTile(h, tileOf(h, enCtlClass_DY)["id"]);
        h.press(Key::Enter);
        h.portal->runUntilIdle();
        h.press(Key::Down);
        h.press(Key::Enter);
        for (int i = 0; i < 2000 && h.portal->bridge().poll() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        bool logged = false;
        for (const auto& line : h.portal->engine().log.captured()) logged |= line.rfind(c.line, 0) == 0;
        EXPECT_TRUE(logged);
        h.press(Key::Right);
        EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 2);
    }
}

// Opened as the search scene and an actor's works open it (the recommend page, frame 1,
// control 1), back lands on the recommend page with the focus on its title tile.
TEST(DetailScenes, FromSearchBackLandsOnTheRecommendTitleTile) {
    CatalogPortal h;
    h.startToHome();
    const int id = tileOf(h, enCtlClass_DM)["id"];
    auto& director = h.portal->engine().director;
    director.replaceScene(h.portal->createDetail(PagePosition{TUI_JIAN_ID, 1, 1, enCtlClass_DM}, VideoRecord{id}));
    h.portal->runUntilIdle();
    ASSERT_EQ(h.sceneName(), "DianShiJuScene");
    h.press(Key::Back);
    h.portal->runFor(0.05);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
    EXPECT_EQ(h.portal->modules().homeScene.clientName, "TuiJian");
}

// Back pressed again while the recommendation is still on its way builds one home scene,
// on the tile, and nothing breaks when the second reply finds the scene gone.
TEST(DetailScenes, BackTwiceWhileTheRecommendationIsOut) {
    CatalogPortal h;
    h.startToHome();
    const int id = tileOf(h, enCtlClass_DY)["id"];
    focusTile(h, id);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    h.portal->manualClock()->advance(601); // the cached recommendation is stale: back asks the service
    auto& director = h.portal->engine().director;
    director.dispatchKey(Key::Back);
    director.dispatchKey(Key::Back);
    EXPECT_EQ(h.sceneName(), "DianYingScene");
    h.portal->runFor(0.1);
    h.portal->runUntilIdle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), id);
    h.press(Key::Right);
    EXPECT_EQ(h.sceneName(), "HomeScene");
}
