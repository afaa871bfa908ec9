#include "CatalogPortal.h"

#include <algorithm>

#include "app/Modules.h"
#include "platform/Json.h"
#include "shell/Definitions.h"

using engine::Key;

namespace {

struct ActorPortal : CatalogPortal {
    ActorPortal() { startToHome(); }

    const catalog::Catalogue& catalogue() const { return server->catalogue(); }
    void settle() {
        portal->runFor(0.05);
        portal->runUntilIdle();
    }
    // Puts up the scene a road made, as the scene that took the road does.
    void show(const engine::ScenePtr& scene) {
        ASSERT_TRUE(scene);
        portal->engine().director.replaceScene(scene);
        settle();
    }
    std::vector<int> tileIds(int frameId) const {
        std::vector<int> ids;
        const nlohmann::json tiles = frame(frameId)["controls"];
        for (const auto& tile : tiles) ids.push_back(tile["id"]);
        return ids;
    }
    // Moves along a row with the right key until `id` has the focus.
    void focusAlong(int frameId, int id) {
        const auto ids = tileIds(frameId);
        const auto at = std::find(ids.begin(), ids.end(), id);
        ASSERT_NE(at, ids.end()) << id << " is not in frame " << frameId;
        for (auto i = ids.begin(); i != at; ++i) press(Key::Right);
        ASSERT_EQ(focusedControl(frameId), id);
    }
    // From a title's detail scene onto 演员, then into `actorId`.
    void openActorOf(int actorId) {
        press(Key::Right);
        settle();
        ASSERT_EQ(sceneName(), "YanYuanScene");
        press(Key::Down);
        focusAlong(YanYuanScene::kActorFrame, actorId);
        press(Key::Enter);
        settle();
        ASSERT_EQ(sceneName(), "YanYuanDetailsScene");
    }
    int countLogged(const std::string& line) const {
        const auto& lines = portal->engine().log.captured();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    const DetailScene& detailScene() {
        auto& m = portal->modules();
        return sceneName() == "DianYingScene" ? static_cast<const DetailScene&>(m.dianYingScene) : m.dianShiJuScene;
    }
};

// The first actor of a title of `cls` whose works satisfy `wanted`, and that title.
template <class Wanted>
std::pair<const catalog::Title*, const catalog::Actor*> actorOf(const catalog::Catalogue& c, catalog::ContentClass cls,
                                                                Wanted wanted) {
    for (const catalog::Title* t : c.ofClass(cls))
        for (int id : t->cast)
            if (wanted(*c.actor(id))) return {t, c.actor(id)};
    return {nullptr, nullptr};
}

bool hasWorkOf(const catalog::Catalogue& c, const catalog::Actor& a, catalog::ContentClass cls) {
    return std::any_of(a.works.begin(), a.works.end(), [&](int id) { return c.title(id)->cls == cls; });
}

int firstWorkOf(const catalog::Catalogue& c, const catalog::Actor& a, catalog::ContentClass cls) {
    for (int id : a.works)
        if (c.title(id)->cls == cls) return id;
    return 0;
}

PagePosition moviesPage(int id) { return {DIAN_YING_ID, FRAME_DIANYING_VIEW, id, enCtlClass_DY}; }

} // namespace

// A topic tile of the recommend page opens its topic; an item opens the detail scene of
// its own class with the topic's position, and back from there, as from the topic, lands
// on the topic's tile.
TEST(ActorsAndTopics, ATopicTileOpensItsTopicAndBackLandsOnTheTile) {
    ActorPortal h;
    int tile = 0;
    const nlohmann::json tiles = h.frame(FRAME_TUI_JIAN_ID)["controls"];
    for (const auto& t : tiles)
        if (t["class"] == enCtlClass_ZT) tile = t["id"];
    ASSERT_NE(tile, 0) << "the recommend page has no topic tile";
    const catalog::Topic& topic = *h.catalogue().topic(tile);
    const PagePosition position{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, tile, enCtlClass_ZT};
    auto& home = h.portal->modules().homeScene;

    for (bool throughAnItem : {true, false}) {
        SCOPED_TRACE(throughAnItem ? "back from an item" : "back from the topic");
        home.setFocus(FRAME_TUI_JIAN_ID, tile);
        h.press(Key::Enter);
        h.settle();
        ASSERT_EQ(h.sceneName(), "SubJect");
        EXPECT_EQ(h.tileIds(SubJect::kItemFrame), topic.items);
        EXPECT_EQ(h.focusedControl(SubJect::kItemFrame), topic.items[0]);
        if (throughAnItem) {
            const catalog::Title& item = *h.catalogue().title(topic.items[1]);
            h.press(Key::Right);
            h.press(Key::Enter);
            h.settle();
            const bool movie = item.cls == catalog::ContentClass::Movie || item.cls == catalog::ContentClass::Live;
            ASSERT_EQ(h.sceneName(), movie ? "DianYingScene" : "DianShiJuScene");
            PagePosition itemPosition = position;
            itemPosition.ctlClass = static_cast<int>(item.cls);
            EXPECT_EQ(h.detailScene().ParPageTab, itemPosition);
            EXPECT_EQ(h.detailScene().videoTab.videoID, item.id);
            EXPECT_TRUE(testing_support::showsTextIn(h.dump(), item.name));
        }
        h.press(Key::Back);
        h.settle();
        EXPECT_EQ(h.sceneName(), "HomeScene");
        EXPECT_EQ(home.clientName, "TuiJian");
        EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
        EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), tile);
    }
}

// Left from 演员 onto 详情 rebuilds the detail scene the actors came from, which asks for
// the title's details again; back from there still leads to the tile the viewer entered.
TEST(ActorsAndTopics, DetailsFromTheActorsRebuildsTheRightDetailScene) {
    ActorPortal h;
    const struct {
        catalog::ContentClass cls;
        const char* scene;
        int type;
    } cases[] = {{catalog::ContentClass::Movie, "DianYingScene", YanYuanScene::kFromMovie},
                 {catalog::ContentClass::Animation, "DianShiJuScene", YanYuanScene::kFromSeries}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const catalog::Title& title = *h.catalogue().ofClass(c.cls)[2];
        const PagePosition page{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, title.id, static_cast<int>(c.cls)};
        h.show(h.portal->createDetail(page, VideoRecord{title.id}));
        ASSERT_EQ(h.sceneName(), c.scene);
        h.press(Key::Right);
        h.settle();
        ASSERT_EQ(h.sceneName(), "YanYuanScene");
        auto& list = h.portal->modules().yanYuanScene;
        EXPECT_EQ(list.type, c.type);
        EXPECT_EQ(list.ParPageTab, page);
        EXPECT_EQ(list.localData.name, title.name);
        EXPECT_TRUE(testing_support::showsTextIn(h.dump(), title.date));
        EXPECT_EQ(h.tileIds(YanYuanScene::kActorFrame), title.cast);

        h.press(Key::Left);
        h.settle();
        ASSERT_EQ(h.sceneName(), c.scene);
        EXPECT_EQ(h.detailScene().ParPageTab, page);
        EXPECT_EQ(h.detailScene().videoTab.videoID, title.id);
        EXPECT_TRUE(testing_support::showsTextIn(h.dump(), title.name));
    }
    const std::string movieDetails = "list-Url" + h.server->baseUrl() + "/api/android/info/movie?id=" +
                                     std::to_string(h.catalogue().ofClass(catalog::ContentClass::Movie)[2]->id);
    EXPECT_EQ(h.countLogged(movieDetails), 2) << "the movie asks for its details again";
}

// From a title's actors to an actor, three likes, back to the actors, and through a topic
// work to its topic, whose way back is the recommend page's title bar.
TEST(ActorsAndTopics, FromTheActorsThroughAnActorToATopicAndHome) {
    ActorPortal h;
    auto [movie, actor] = actorOf(h.catalogue(), catalog::ContentClass::Movie,
                                  [](const catalog::Actor& a) { return !a.topics.empty(); });
    ASSERT_TRUE(actor) << "no actor of a movie stands in a topic";
    h.show(h.portal->createMovieDetail(moviesPage(movie->id), VideoRecord{movie->id}));
    h.openActorOf(actor->id);
    const int before = h.server->service().likes(actor->id);
    h.press(Key::Right);
    for (int i = 0; i < 3; ++i) {
        h.press(Key::Enter);
        h.settle();
    }
    EXPECT_EQ(h.server->service().likes(actor->id), before + 3);
    EXPECT_TRUE(testing_support::showsTextIn(h.dump(), std::to_string(before + 3)));

    // Back to the same title's actors, still from the movie scene.
    h.press(Key::Back);
    h.settle();
    ASSERT_EQ(h.sceneName(), "YanYuanScene");
    EXPECT_EQ(h.portal->modules().yanYuanScene.type, YanYuanScene::kFromMovie);
    EXPECT_EQ(h.portal->modules().yanYuanScene.ParPageTab, moviesPage(movie->id));
    EXPECT_TRUE(testing_support::showsTextIn(h.dump(), movie->name));

    h.press(Key::Down);
    h.focusAlong(YanYuanScene::kActorFrame, actor->id);
    h.press(Key::Enter);
    h.settle();
    EXPECT_TRUE(testing_support::showsTextIn(h.dump(), std::to_string(before + 3))) << "the likes are still counted";
    const int topicId = actor->topics[0];
    h.press(Key::Down);
    h.focusAlong(YanYuanDetailsScene::kWorkFrame, topicId);
    h.press(Key::Enter);
    h.settle();
    ASSERT_EQ(h.sceneName(), "SubJect");
    EXPECT_EQ(h.tileIds(SubJect::kItemFrame), h.catalogue().topic(topicId)->items) << "the work's own topic";

    h.press(Key::Back);
    h.settle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.portal->modules().homeScene.clientName, "TuiJian");
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], TUI_JIAN_ID);
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
}

// An actor's live channel opens as a movie and plays on demand under "dianying"; an
// animation opens as a series and is kept under "dianshiju" with the series' cache class;
// back from either lands on the recommend page, not on the actor.
TEST(ActorsAndTopics, WorksOpenAsTheirDetailSceneWithTheActorsClasses) {
    ActorPortal h;
    const auto& c = h.catalogue();
    auto [live, host] = actorOf(c, catalog::ContentClass::Live, [&](const catalog::Actor&) { return true; });
    ASSERT_TRUE(host);
    auto [movie, animator] = actorOf(c, catalog::ContentClass::Movie, [&](const catalog::Actor& a) {
        return hasWorkOf(c, a, catalog::ContentClass::Animation);
    });
    ASSERT_TRUE(animator) << "no actor of a movie plays in an animation";
    auto& store = h.portal->store();

    // The host of a live channel, reached through the channel's own actors.
    h.show(h.portal->createMovieDetail(PagePosition{ZHI_BO_ID, FRAME_ZHIBUO_VIEW, live->id, enCtlClass_ZB},
                                       VideoRecord{live->id}));
    h.openActorOf(host->id);
    h.press(Key::Down);
    h.focusAlong(YanYuanDetailsScene::kWorkFrame, live->id);
    h.press(Key::Enter);
    h.settle();
    ASSERT_EQ(h.sceneName(), "DianYingScene");
    EXPECT_EQ(h.detailScene().ParPageTab, (PagePosition{TUI_JIAN_ID, 1, 1, enCtlClass_DY}));
    h.press(Key::Down);
    h.press(Key::Enter); // 播放
    h.settle();
    EXPECT_TRUE(store.get("history:dianying:" + std::to_string(live->id)));
    EXPECT_FALSE(store.get("history:classZhibo:" + std::to_string(live->id)));
    EXPECT_EQ(h.countLogged("TVList:"), 0) << "played on demand, not live";
    h.press(Key::Back); // ends the playback, back on the details
    h.settle();
    EXPECT_EQ(h.sceneName(), "DianYingScene");
    h.press(Key::Back);
    h.settle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);

    const int animation = firstWorkOf(c, *animator, catalog::ContentClass::Animation);
    h.show(h.portal->createMovieDetail(moviesPage(movie->id), VideoRecord{movie->id}));
    h.openActorOf(animator->id);
    h.press(Key::Down);
    h.focusAlong(YanYuanDetailsScene::kWorkFrame, animation);
    h.press(Key::Enter);
    h.settle();
    ASSERT_EQ(h.sceneName(), "DianShiJuScene");
    EXPECT_EQ(h.detailScene().ParPageTab, (PagePosition{TUI_JIAN_ID, 1, 1, enCtlClass_DSJ}));
    h.press(Key::Down);
    h.press(Key::Right);
    h.press(Key::Enter); // 收藏
    EXPECT_TRUE(store.get("favorit:dianshiju:" + std::to_string(animation)));
    EXPECT_FALSE(store.get("favorit:classDongman:" + std::to_string(animation)));
    const auto cached = platform::parseJson(store.get("cache:" + std::to_string(animation)).value_or(""));
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["class"], 3);
    EXPECT_EQ((*cached)["totle"], c.title(animation)->episodes);
    h.press(Key::Back);
    h.settle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
}
