#include "CatalogPortal.h"

#include <algorithm>

#include "app/Modules.h"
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
        portal->box.engine.director.replaceScene(scene);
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
};

// A movie whose actors include one with a topic among the works.
const catalog::Title& movieWithTopicActor(const catalog::Catalogue& c, const catalog::Actor** actor) {
    for (const catalog::Title* t : c.ofClass(catalog::ContentClass::Movie))
        for (int id : t->cast)
            if (!c.actor(id)->topics.empty()) {
                *actor = c.actor(id);
                return *t;
            }
    throw std::runtime_error("no actor of a movie stands in a topic");
}

} // namespace

// A topic tile of the recommend page opens its topic; an item opens its detail scene (once
// the portal has one), and back from there or from the topic lands on the topic's tile.
TEST(ActorsAndTopics, ATopicTileOpensItsTopicAndBackLandsOnTheTile) {
    ActorPortal h;
    int tile = 0;
    const nlohmann::json tiles = h.frame(FRAME_TUI_JIAN_ID)["controls"];
    for (const auto& t : tiles)
        if (t["class"] == enCtlClass_ZT) tile = t["id"];
    ASSERT_NE(tile, 0) << "the recommend page has no topic tile";
    const catalog::Topic& topic = *h.catalogue().topic(tile);
    h.portal->modules().homeScene.setFocus(FRAME_TUI_JIAN_ID, tile);
    h.press(Key::Enter);
    h.settle();
    ASSERT_EQ(h.sceneName(), "SubJect");
    EXPECT_EQ(h.tileIds(SubJect::kItemFrame), topic.items);
    EXPECT_EQ(h.focusedControl(SubJect::kItemFrame), topic.items[0]);

    h.press(Key::Enter);
    h.settle();
    const int itemClass = static_cast<int>(h.catalogue().title(topic.items[0])->cls);
    if (h.sceneName() == "SubJect") {
        // A portal without detail scenes stays on the topic.
        EXPECT_TRUE(h.logged("SubJect: no detail scene in this portal"));
    } else {
        EXPECT_EQ(h.sceneName(), itemClass == enCtlClass_DY || itemClass == enCtlClass_ZB ? "DianYingScene"
                                                                                             : "DianShiJuScene");
    }
    h.press(Key::Back);
    h.settle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.portal->modules().homeScene.clientName, "TuiJian");
    EXPECT_EQ(h.focusedFrame(), FRAME_TUI_JIAN_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TUI_JIAN_ID), tile);
}

// From a title's actors to an actor, three likes, back to the actors, and through a topic
// work to its topic, whose way back is the recommend page's title bar.
TEST(ActorsAndTopics, FromTheActorsThroughAnActorToATopicAndHome) {
    ActorPortal h;
    const catalog::Actor* actor = nullptr;
    const catalog::Title& movie = movieWithTopicActor(h.catalogue(), &actor);
    const PagePosition page{DIAN_YING_ID, FRAME_DIANYING_VIEW, movie.id, enCtlClass_DY};
    const LocalData data{movie.name, std::to_string(movie.quality), movie.date};
    h.show(h.portal->createActorList(YanYuanScene::kFromMovie, page, data, VideoRecord{movie.id}));
    ASSERT_EQ(h.sceneName(), "YanYuanScene");
    EXPECT_EQ(h.tileIds(YanYuanScene::kActorFrame), movie.cast);

    h.press(Key::Down);
    h.focusAlong(YanYuanScene::kActorFrame, actor->id);
    h.press(Key::Enter);
    h.settle();
    ASSERT_EQ(h.sceneName(), "YanYuanDetailsScene");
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
    EXPECT_EQ(h.portal->modules().yanYuanScene.ParPageTab, page);
    EXPECT_TRUE(testing_support::showsTextIn(h.dump(), movie.name));

    h.press(Key::Down);
    h.focusAlong(YanYuanScene::kActorFrame, actor->id);
    h.press(Key::Enter);
    h.settle();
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

// Left from 演员 onto 详情 rebuilds the detail scene the list came from (once the portal
// has the detail scenes), asking for the title's details again.
TEST(ActorsAndTopics, DetailsFromTheActorsRebuildsTheRightDetailScene) {
    ActorPortal h;
    const struct {
        int type;
        catalog::ContentClass cls;
        const char* scene;
    } cases[] = {{YanYuanScene::kFromMovie, catalog::ContentClass::Movie, "DianYingScene"},
                 {YanYuanScene::kFromSeries, catalog::ContentClass::Animation, "DianShiJuScene"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const catalog::Title& title = *h.catalogue().ofClass(c.cls)[2];
        const PagePosition page{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, title.id, static_cast<int>(c.cls)};
        h.show(h.portal->createActorList(c.type, page, LocalData{title.name, "1", title.date}, VideoRecord{title.id}));
        h.press(Key::Left);
        h.settle();
        if (h.sceneName() == "YanYuanScene") {
            EXPECT_TRUE(h.logged(std::string("YanYuanScene: no ") +
                                 (c.type == YanYuanScene::kFromMovie ? "movie" : "series") +
                                 " detail scene in this portal"));
        } else {
            EXPECT_EQ(h.sceneName(), c.scene);
        }
    }
}
