#include "ActorBox.h"

#include "CannedServer.h"
#include "detail/ini_SubJect.h"

using engine::Key;

namespace {

constexpr int kTabs = YanYuanScene::kTabFrame;
constexpr int kActors = YanYuanScene::kActorFrame;
constexpr const char* kListPath = "/api/android/info/starList";

const catalog::Title& movieWithCast(const ActorBox& h) {
    for (const catalog::Title* t : h.catalogue().ofClass(catalog::ContentClass::Movie))
        if (t->cast.size() >= 4) return *t;
    throw std::runtime_error("the catalogue has no movie with four actors");
}

// A list reply with `n` actors numbered from 1, their pictures at `pictures` + id.
std::string manyActors(int n, const std::string& pictures = "") {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 1; i <= n; ++i)
        data.push_back({{"id", i},
                        {"name", "演员" + std::to_string(i)},
                        {"img", pictures.empty() ? "" : pictures + std::to_string(i) + ".jpg"}});
    return nlohmann::json{{"data", data}}.dump();
}

} // namespace

// The list opens on the title's name and release text with 演员 lit and focused, and
// shows the title's actors, each with its name and its picture.
TEST(ActorList, OpensOnTheActorsTabAndShowsTheTitlesActors) {
    ActorBox h;
    const catalog::Title& movie = movieWithCast(h);
    h.openList(YanYuanScene::kFromMovie, ActorBox::listPage(), LocalData{movie.name, "2", movie.date}, movie.id);

    EXPECT_EQ(h.sceneName(), "YanYuanScene");
    EXPECT_TRUE(h.showsText(movie.name));
    EXPECT_TRUE(h.showsText(movie.date));
    EXPECT_TRUE(h.shows("Common/Logo.png"));
    EXPECT_EQ(h.focusedFrame(), kTabs);
    EXPECT_EQ(h.focusedControl(kTabs), YanYuanScene::kActorsTab);
    EXPECT_EQ(h.frame(kTabs)["chosen"], YanYuanScene::kActorsTab);
    EXPECT_EQ(h.actorList.frameCenter->GetCtlName(), SubJectInfo.SubJectName);

    std::vector<int> cast;
    for (int id : movie.cast) cast.push_back(id);
    EXPECT_EQ(h.tileIds(kActors), cast);
    for (const auto& tile : h.tiles(kActors)) {
        const catalog::Actor* actor = h.catalogue().actor(tile["id"]);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(tile["type"], enCtlType_TV);
        EXPECT_EQ(tile["name"], actor->name);
        EXPECT_EQ(tile["title"], actor->name) << "a focused actor tile still shows the name";
        EXPECT_TRUE(h.downloaded("YanYuan_" + std::to_string(actor->id) + ".jpg"));
    }
    EXPECT_FALSE(h.shows("Common/ImgReadyLogo.png")) << "every actor's picture has arrived";

    // Down into the row and up again; the tab row keeps 演员 lit throughout.
    h.press(Key::Down);
    EXPECT_EQ(h.focusedFrame(), kActors);
    EXPECT_EQ(h.focusedControl(kActors), cast[0]);
    EXPECT_EQ(h.frame(kTabs)["chosen"], YanYuanScene::kActorsTab);
    h.press(Key::Up);
    EXPECT_EQ(h.focusedFrame(), kTabs);
    EXPECT_EQ(h.focusedControl(kTabs), YanYuanScene::kActorsTab);

    h.press(Key::Menu);
    EXPECT_TRUE(h.logged("YanYuanScene:OnKeyPad KeyType menu"));
    EXPECT_TRUE(h.scenes.roads.empty());
}

// Moving onto 详情 builds the detail scene the list came from anew, with the records the
// list was given; enter on a tab does nothing.
TEST(ActorList, DetailsTabReturnsToTheDetailSceneItCameFrom) {
    const struct {
        int type;
        const char* road;
    } cases[] = {{YanYuanScene::kFromSeries, "createSeriesDetail"}, {YanYuanScene::kFromMovie, "createMovieDetail"},
                 {7, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ActorBox h;
        const PagePosition page{DIAN_SHI_JU_ID, FRAME_DIANSHIJU_VIEW, 20011, enCtlClass_DSJ};
        h.openList(c.type, page, LocalData{"剧名", "1", "2013"}, 20011);
        h.press(Key::Enter);
        EXPECT_TRUE(h.scenes.roads.empty()) << "enter on a tab opens nothing";

        h.press(Key::Left);
        if (!c.road) {
            EXPECT_TRUE(h.scenes.roads.empty());
            EXPECT_TRUE(h.logged("YanYuanScene: no detail scene for type 7"));
            EXPECT_EQ(h.sceneName(), "YanYuanScene");
            continue;
        }
        ASSERT_EQ(h.roadNames(), std::vector<std::string>{c.road});
        EXPECT_EQ(h.scenes.last()->page, page);
        EXPECT_EQ(h.scenes.last()->video.videoID, 20011);
        EXPECT_EQ(h.sceneName(), c.type == 1 ? "DianShiJuScene" : "DianYingScene");
    }
}

// Enter on an actor opens the actor's scene with the list's four records; back leads
// home to the position the detail scene was opened with.
TEST(ActorList, EnterOpensTheActorAndBackGoesHome) {
    ActorBox h;
    const catalog::Title& movie = movieWithCast(h);
    const LocalData data{movie.name, "2", movie.date};
    h.openList(YanYuanScene::kFromSeries, ActorBox::listPage(), data, movie.id);
    h.press(Key::Down);
    h.press(Key::Right);
    h.press(Key::Enter);
    ASSERT_EQ(h.roadNames(), std::vector<std::string>{"createActorDetail"});
    const auto& road = *h.scenes.last();
    EXPECT_EQ(road.type, YanYuanScene::kFromSeries);
    EXPECT_EQ(road.page, ActorBox::listPage());
    EXPECT_EQ(road.localData, data);
    EXPECT_EQ(road.video.videoID, movie.id);
    EXPECT_EQ(road.player.playerID, movie.cast[1]);
    EXPECT_EQ(h.sceneName(), "YanYuanDetailsScene");

    // The same list again, back from the actor row and from the tab row.
    for (bool inRow : {true, false}) {
        h.scenes.roads.clear();
        h.openList(YanYuanScene::kFromSeries, ActorBox::listPage(), data, movie.id);
        if (inRow) h.press(Key::Down);
        h.press(Key::Back);
        ASSERT_EQ(h.roadNames(), std::vector<std::string>{"goHome"});
        EXPECT_EQ(h.scenes.last()->page, ActorBox::listPage());
    }
}

// Right along a long row scrolls it sideways so that the focused tile, grown by its
// focus, stays inside the row; four actors show at a time. The row keeps every actor and
// makes tiles, and asks pictures, only for those near the screen.
TEST(ActorList, ALongRowScrollsToKeepTheFocusedActorInside) {
    CannedServer service;
    service.reply(kListPath, manyActors(500, service.url("/pic/")));
    ActorBox h({}, service.base());
    h.openList(YanYuanScene::kFromMovie, ActorBox::listPage(), {}, 1);
    ASSERT_EQ(h.frame(kActors)["items"], 500);
    ASSERT_EQ(h.tiles(kActors).size(), static_cast<std::size_t>(TVFrame::kMinWindowCtls)) << "tiles only near the screen";
    int asked = 0;
    for (const auto& seen : service.seen()) asked += seen.path.rfind("/pic/", 0) == 0;
    EXPECT_EQ(asked, static_cast<int>(h.tiles(kActors).size())) << "a picture asked only for a tile that is made";
    h.press(Key::Down);

    const engine::Vec2 at = h.actorList.frameCenter->GetCtlPos();
    const engine::Size size = h.actorList.frameCenter->GetCtlSize();
    for (int step = 1; step <= 30; ++step) {
        h.press(Key::Right);
        h.run(0.2); // the row glides into place
        const int focused = h.focusedControl(kActors);
        ASSERT_EQ(focused, step + 1);
        int inside = 0;
        for (const auto& tile : h.tiles(kActors)) {
            const float x = tile["rect"][0], w = tile["rect"][2];
            if (tile["id"] == focused) {
                EXPECT_FLOAT_EQ(w, 420) << "the focused tile is 5 % wider";
                EXPECT_GE(x, at.x - 0.01f) << "step " << step;
                EXPECT_LE(x + w, at.x + size.width + 0.01f) << "step " << step;
            }
            inside += x >= at.x - 0.01f && x + w <= at.x + size.width + 0.01f;
        }
        EXPECT_GE(inside, 3) << "step " << step;
        EXPECT_LE(inside, 4) << "step " << step;
    }
    // Back to the start, the row scrolls back to its first tile.
    for (int step = 0; step < 30; ++step) h.press(Key::Left);
    h.run(0.2);
    EXPECT_EQ(h.focusedControl(kActors), 1);
    EXPECT_FLOAT_EQ(h.tiles(kActors)[0]["rect"][0].get<float>(), at.x);
}

// Without actors (a failed request or none in the reply) the tab row and the way out
// still work: down into the empty row, where enter and back do nothing, up again, back.
TEST(ActorList, AnEmptyRowLeavesTheWayOutByTheTabRow) {
    const struct {
        const char* body; // nullptr: the service fails
    } cases[] = {{nullptr}, {R"({"data": []})"}, {R"({"errorcode": 0})"}, {R"({"data": {"id": 3}})"},
                 {R"({"data": [{"name": "无号"}, {"id": 0}, {"id": "x"}, 7, null]})"}, {"<html>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "failure");
        CannedServer service;
        if (c.body) service.reply(kListPath, c.body);
        else service.on(kListPath, [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        ActorBox h({}, service.base());
        h.openList(YanYuanScene::kFromMovie, ActorBox::listPage(), {}, 5);
        EXPECT_TRUE(h.tiles(kActors).empty());
        EXPECT_EQ(h.logged("HTTPRequest failed !!!"), c.body == nullptr);

        h.press(Key::Down);
        EXPECT_EQ(h.focusedFrame(), kActors);
        h.press(Key::Enter);
        h.press(Key::Back);
        EXPECT_TRUE(h.scenes.roads.empty());
        h.press(Key::Up);
        EXPECT_EQ(h.focusedFrame(), kTabs);
        h.press(Key::Back);
        EXPECT_EQ(h.roadNames(), std::vector<std::string>{"goHome"});
    }
}

// Actors without a picture keep the placeholder; actors whose id cannot name a tile are
// left out, the others are shown in order.
TEST(ActorList, ActorsWithoutPicturesOrIdsShowWhatTheyCan) {
    CannedServer service;
    service.reply(kListPath, R"({"data": [{"id": 4, "name": "甲"}, {"id": "5", "name": "乙", "img": 12},
                                          {"id": -2, "name": "丙"}, {"id": 6, "name": ["丁"]}]})");
    ActorBox h({}, service.base());
    h.openList(YanYuanScene::kFromMovie, ActorBox::listPage(), {}, 5);
    EXPECT_EQ(h.tileIds(kActors), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(h.tiles(kActors)[2]["name"], "");
    EXPECT_TRUE(h.shows("Common/ImgReadyLogo.png"));
    h.press(Key::Down);
    h.press(Key::Right);
    h.press(Key::Enter);
    ASSERT_EQ(h.roadNames(), std::vector<std::string>{"createActorDetail"});
    EXPECT_EQ(h.scenes.last()->player.playerID, 5);
}

// A reply for a list that a newer one has replaced changes nothing on the newer one.
TEST(ActorList, AReplyForAListThatHasGoneChangesNothing) {
    CannedServer service;
    service.reply(kListPath, manyActors(3));
    ActorBox h({}, service.base());
    auto first = h.actorList.create(YanYuanScene::kFromMovie, ActorBox::listPage(), {}, VideoRecord{1});
    h.engine.director.runWithScene(first);
    auto second = h.actorList.create(YanYuanScene::kFromMovie, ActorBox::listPage(), {}, VideoRecord{2});
    h.engine.director.replaceScene(second);
    h.settle();
    h.runUntilIdle();
    EXPECT_EQ(service.hits(kListPath), 2);
    EXPECT_EQ(h.tiles(kActors).size(), 3u) << "only the second list's reply fills the row";
}
