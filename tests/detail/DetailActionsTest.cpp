#include "DetailBox.h"

#include "catalog/FaultPlan.h"
#include "service/Request.h"
#include "service/play.h"

using engine::Key;
using nlohmann::json;

namespace {

catalog::Fault fault(const std::string& text) { return *catalog::parseFault(text, nullptr); }

const catalog::Title& firstOf(const CatalogDetailBox& h, catalog::ContentClass cls) {
    return *h.catalogue().ofClass(cls).front();
}

// From the opening focus on 详情 to one of the action buttons.
void toAction(DetailBox& h, int button) {
    h.press(Key::Down);
    for (int i = 1; i < button; ++i) h.press(Key::Right);
}

} // namespace

// 收藏 and 订阅 write the title record and the action entry by the title's class: the class
// word in the key, the class number and the episode count in the record.
TEST(DetailActions, FavouriteAndSubscriptionByClass) {
    using catalog::ContentClass;
    struct Case {
        ContentClass cls;
        int ctlClass;
        const char* word;
        int classNumber;
    } cases[] = {{ContentClass::Movie, enCtlClass_DY, "dianying", 2},
                 {ContentClass::Live, enCtlClass_ZB, "classZhibo", 6},
                 {ContentClass::Series, enCtlClass_DSJ, "dianshiju", 3},
                 {ContentClass::Animation, enCtlClass_DM, "classDongman", 4},
                 {ContentClass::Variety, enCtlClass_ZY, "classZongyi", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        CatalogDetailBox h;
        const auto& title = firstOf(h, c.cls);
        const bool episodes = catalog::hasEpisodes(c.cls);
        if (episodes)
            h.openSeries(title.id, c.ctlClass);
        else
            h.openMovie(title.id, c.ctlClass);
        const std::string id = std::to_string(title.id);
        toAction(h, 2);
        h.press(Key::Enter);
        toAction(h, 1);
        h.press(Key::Right);
        h.press(Key::Right);
        h.press(Key::Enter);
        EXPECT_TRUE(h.store.get(std::string("favorit:") + c.word + ":" + id));
        EXPECT_TRUE(h.store.get(std::string("subscri:") + c.word + ":" + id));
        EXPECT_FALSE(h.store.get(std::string("history:") + c.word + ":" + id));
        auto record = h.stored("cache:" + id);
        ASSERT_TRUE(record);
        EXPECT_EQ((*record)["video_id"], title.id);
        EXPECT_EQ((*record)["video_name"], title.name);
        EXPECT_EQ((*record)["class"], c.classNumber);
        EXPECT_EQ((*record)["totle"], episodes ? title.episodes : 1);
        EXPECT_TRUE(h.bridge->plays.empty());
    }
}

// Pressing 收藏 again refreshes the one entry's time, however often it is pressed.
TEST(DetailActions, FavouriteTwiceKeepsOneEntryWithTheLaterTime) {
    CatalogDetailBox h;
    const auto& title = firstOf(h, catalog::ContentClass::Movie);
    h.openMovie(title.id);
    toAction(h, 2);
    h.press(Key::Enter);
    const std::string key = "favorit:dianying:" + std::to_string(title.id);
    const auto first = h.store.get(key);
    h.advance(30);
    for (int i = 0; i < 10; ++i) h.press(Key::Enter);
    auto rows = h.play.getrows("SELECT key,value FROM data WHERE key like 'type%' ORDER BY value DESC LIMIT begin,num;",
                               "favorit", 0, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::stoll(*h.store.get(key)), std::stoll(*first) + 30);
}

// 播放 on a movie asks for episode 1, writes the history record and only then starts the
// player with the reply re-encoded whole; a live channel goes to the live player with the
// live page's last list, empty before the live page has loaded one.
TEST(DetailActions, PlayRecordsFirstThenStartsThePlayer) {
    using catalog::ContentClass;
    struct Case {
        ContentClass cls;
        int ctlClass;
        const char* word;
        std::string tvList;
    } cases[] = {{ContentClass::Movie, enCtlClass_DY, "dianying", ""},
                 {ContentClass::Live, enCtlClass_ZB, "classZhibo", ""},
                 {ContentClass::Live, enCtlClass_ZB, "classZhibo", R"({"data":[{"VideoID":50001}]})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.tvList);
        CatalogDetailBox h;
        h.liveList.list = c.tvList;
        const auto& title = firstOf(h, c.cls);
        h.openMovie(title.id, c.ctlClass);
        h.bridge->watchKey = std::string("history:") + c.word + ":" + std::to_string(title.id);
        toAction(h, 1);
        h.press(Key::Enter);

        const std::string address = h.request.REQUEST_HEAD() + "/api/android/play?id=" + std::to_string(title.id) + "&index=1";
        EXPECT_TRUE(h.logged("Url:" + address));
        ASSERT_EQ(h.bridge->plays.size(), 1u);
        ASSERT_EQ(h.bridge->watched.size(), 1u);
        EXPECT_TRUE(h.bridge->watched[0]) << "the history record is written before the player starts";
        // The same reply again, from the response cache: what the player was given.
        std::optional<json> reply;
        h.request.RequestHttpFreeUrl(Command::BoFang, address, [&](const Request::Reply& r) { reply = r; });
        ASSERT_TRUE(reply);
        const std::string text = platform::toJsonText(*reply);
        EXPECT_TRUE(h.logged("json:" + text));
        if (c.cls == ContentClass::Live) {
            EXPECT_EQ(h.bridge->plays[0], "playLive " + text + " | " + c.tvList);
            EXPECT_TRUE(h.logged("TVList:" + c.tvList));
        } else {
            EXPECT_EQ(h.bridge->plays[0], "playVod " + text);
        }
        EXPECT_EQ((*h.stored("cache:" + std::to_string(title.id)))["totle"], 1);
    }
}

// Enter pressed ten times while the play request is under way starts one player and
// writes one record; a failed request, a reply that does not decode or one that names
// nothing to play starts nothing, records nothing, and the scene goes on.
TEST(DetailActions, OnePlayerPerAcceptedPressAndNoneForAFailedRequest) {
    {
        CatalogDetailBox h;
        const auto& title = firstOf(h, catalog::ContentClass::Movie);
        h.openMovie(title.id);
        toAction(h, 1);
        for (int i = 0; i < 10; ++i) h.dispatch(Key::Enter);
        h.settle();
        EXPECT_EQ(h.bridge->plays.size(), 1u);
        EXPECT_EQ(h.countLogged("DianYingScene: the play request is still under way"), 9);
    }
    for (const char* rule :
         {"/api/android/play=status:500", "/api/android/play=notjson", "/api/android/play=wrongshape"}) {
        SCOPED_TRACE(rule);
        CatalogDetailBox h({fault(rule)});
        const auto& title = firstOf(h, catalog::ContentClass::Movie);
        h.openMovie(title.id);
        toAction(h, 1);
        h.press(Key::Enter);
        h.settle();
        EXPECT_TRUE(h.bridge->plays.empty());
        EXPECT_FALSE(h.store.get("history:dianying:" + std::to_string(title.id)));
        EXPECT_FALSE(h.store.get("cache:" + std::to_string(title.id)));
        h.press(Key::Right);
        EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 2);
    }
}

// Until the details have arrived there is nothing to record or to show the actors of:
// every button only logs. A title of a class the scene has no details for (a topic's item)
// is never asked for and stays like that.
TEST(DetailActions, BeforeTheDetailsOrWithoutThemTheButtonsOnlyLog) {
    for (bool topicItem : {false, true}) {
        SCOPED_TRACE(topicItem ? "topic item" : "details under way");
        CatalogDetailBox h;
        const auto& title = firstOf(h, catalog::ContentClass::Movie);
        const PagePosition page{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 3, topicItem ? enCtlClass_ZT : enCtlClass_DY};
        auto scene = h.movie.create(page, VideoRecord{title.id});
        h.engine.director.replaceScene(scene);
        EXPECT_EQ(h.http.inFlight() > 0, !topicItem) << "the details are asked for";
        if (!topicItem) {
            // The indicator of the request shows on the scene that waits for it.
            ASSERT_TRUE(h.request.loadingIndicator());
            EXPECT_EQ(h.request.loadingIndicator()->parent(), scene.get());
        }
        h.dispatch(Key::Right); // onto 演员
        h.dispatch(Key::Down);
        for (int i = 0; i < 3; ++i) {
            h.dispatch(Key::Enter);
            h.dispatch(Key::Right);
        }
        EXPECT_TRUE(h.logged("DianYingScene: no details yet, 演员 does nothing"));
        for (const char* button : {"播放", "收藏", "订阅"})
            EXPECT_TRUE(h.logged(std::string("DianYingScene: no details yet, ") + button + " does nothing"));
        EXPECT_TRUE(h.scenes.roads.empty());
        EXPECT_TRUE(h.bridge->plays.empty());
        EXPECT_FALSE(h.store.get("cache:" + std::to_string(title.id)));
        EXPECT_EQ(h.sceneName(), "DianYingScene");
    }
}

// A details reply for a scene that has gone, or that the module has since built anew for
// another title, changes nothing.
TEST(DetailActions, LateDetailsChangeNothing) {
    CatalogDetailBox h;
    const auto movies = h.catalogue().ofClass(catalog::ContentClass::Movie);
    h.movie.create(PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, movies[0]->id, enCtlClass_DY}, {movies[0]->id});
    auto second = h.movie.create(PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, movies[1]->id, enCtlClass_DY},
                                 {movies[1]->id});
    h.engine.director.replaceScene(second);
    h.runUntilIdle();
    ASSERT_TRUE(h.movie.history);
    EXPECT_EQ(h.movie.history->id, movies[1]->id);
    EXPECT_EQ(h.movie.pTTFtext->string(), movies[1]->name);

    h.movie.create(PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, movies[2]->id, enCtlClass_DY}, {movies[2]->id});
    h.runUntilIdle(); // the scene was never shown and has gone
    EXPECT_FALSE(h.movie.history);
}
