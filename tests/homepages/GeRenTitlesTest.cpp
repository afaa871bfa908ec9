#include "PersonalPagesBox.h"

#include "CannedServer.h"
#include "service/Query.h"

using engine::Key;

namespace {

// A series of the catalogue and its number of episodes now.
struct Series {
    int id;
    int episodes;
};
Series catalogueTitle(PersonalPagesBox& b, catalog::ContentClass kind, std::size_t n = 0) {
    const catalog::Title* t = b.server->catalogue().ofClass(kind).at(n);
    return {t->id, t->episodes};
}

TEST(GeRenTitles, TheBadgeShowsForASeriesWhoseEpisodeTotalChangedAndNeverForAMovie) {
    PersonalPagesBox b;
    const Series changed = catalogueTitle(b, catalog::ContentClass::Series);
    const Series same = catalogueTitle(b, catalog::ContentClass::Animation);
    const Series movie = catalogueTitle(b, catalog::ContentClass::Movie);
    b.record(play::kSubscription, 3, changed.id, "", changed.episodes);
    b.record(play::kFavourite, 4, same.id, "", same.episodes);
    // A movie saved with another count than the service would give: movies are not asked.
    b.record(play::kFavourite, 2, movie.id, "", 7);
    b.showPage(GE_REN_ID);
    EXPECT_FALSE(b.geRen.m_pNew->isVisible());
    ASSERT_EQ(b.geRen.DJU_TAB.size(), 2u);

    b.server->service().setEpisodeTotal(changed.id, changed.episodes + 1);
    b.showPage(GE_REN_ID);
    EXPECT_TRUE(b.geRen.m_pNew->isVisible());
    EXPECT_TRUE(b.logged("订阅里的节目 " + std::to_string(changed.id) + " 有更新"));
    EXPECT_EQ(b.countLogged("订阅里的节目 " + std::to_string(movie.id) + " 有更新"), 0);

    // Fewer episodes count as a change too.
    b.server->service().setEpisodeTotal(changed.id, changed.episodes);
    b.server->service().setEpisodeTotal(same.id, same.episodes - 1);
    b.showPage(GE_REN_ID);
    EXPECT_TRUE(b.geRen.m_pNew->isVisible());
    EXPECT_TRUE(b.logged("订阅里的节目 " + std::to_string(same.id) + " 有更新"));
}

TEST(GeRenTitles, ATitleInSeveralListsIsAskedForOnce) {
    CannedServer service;
    service.reply("/api/android/user/profile", R"({"errorcode":0,"data":{"name":"A"}})");
    service.reply("/api/android/info/total", R"({"errorcode":0,"data":{"num":30}})");
    PersonalPagesBox b(service.base());
    b.record(play::kHistory, 3, 201, "", 20);
    b.record(play::kFavourite, 3, 201, "", 20);
    b.record(play::kSubscription, 3, 201, "", 20);
    b.record(play::kHistory, 5, 401, "", 8);
    b.showPage(GE_REN_ID);
    std::vector<std::string> asked;
    for (const auto& seen : service.seen())
        if (seen.path == "/api/android/info/total") asked.push_back(seen.param("id"));
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"201", "401"}));
    EXPECT_EQ(b.countLogged("订阅里的节目 201 有更新"), 1);
    EXPECT_TRUE(b.geRen.m_pNew->isVisible());
}

// Replies whose members are not what the page reads count as no change.
TEST(GeRenTitles, EpisodeTotalRepliesThatDoNotSayANumberChangeNothing) {
    struct Case {
        const char* reply;
        bool badge;
    } cases[] = {
        {R"({"errorcode":0,"data":{"num":21}})", true},
        {R"({"errorcode":"0","data":{"num":"21"}})", true}, // numbers as decimal text
        {R"({"errorcode":0,"data":{"num":20}})", false},
        {R"({"errorcode":0,"data":{"num":"twenty-one"}})", false},
        {R"({"errorcode":0,"data":{"num":21.5}})", false},
        {R"({"errorcode":1,"data":{"num":21}})", false},
        {R"({"errorcode":"none","data":{"num":21}})", false},
        {R"({"errorcode":0})", false},
        {R"({"errorcode":0,"data":"21"})", false},
        {R"([21])", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        CannedServer service;
        service.reply("/api/android/info/total", c.reply);
        PersonalPagesBox b(service.base());
        b.record(play::kSubscription, 3, 201, "", 20);
        const std::string before = b.recordsContent();
        b.showPage(GE_REN_ID);
        EXPECT_EQ(b.geRen.m_pNew->isVisible(), c.badge) << c.reply;
        EXPECT_EQ(b.sceneName(), "HomeScene");
        EXPECT_EQ(b.recordsContent(), before) << "the saved count stays what the viewer saved";
    }
}

TEST(GeRenTitles, TheProfileShowsTheNameAndThePictureOrKeepsThePlaceholder) {
    {
        PersonalPagesBox b;
        b.showPage(GE_REN_ID);
        EXPECT_TRUE(b.showsText("演示用户"));
        auto picture = b.geRen.m_pImgUser;
        EXPECT_NE(picture->imageName(), "Common/ImgReady.png") << "the downloaded picture replaces the placeholder";
        EXPECT_FALSE(picture->childByTag(SP_LOGO)->isVisible());
        // It takes the placeholder's place at the placeholder's size.
        const engine::Rect shown = picture->nodeToWorldTransform().apply(
            engine::Rect{0, 0, picture->contentSize().width, picture->contentSize().height});
        EXPECT_NEAR(shown.x, 80, 0.01);
        EXPECT_NEAR(shown.y, 510, 0.01);
        EXPECT_NEAR(shown.w, 250, 0.01);
        EXPECT_NEAR(shown.h, 340, 0.01);
    }
    struct Case {
        const char* reply;
        const char* name;
    } cases[] = {
        {R"({"errorcode":0,"data":{"name":"访客"}})", "访客"},
        {R"({"errorcode":0,"data":{"name":7,"img":["x"]}})", ""},
        {R"({"errorcode":0})", ""},
        {"<html>", ""},
    };
    for (const auto& c : cases) {
        CannedServer service;
        service.reply("/api/android/user/profile", c.reply);
        PersonalPagesBox b(service.base());
        b.showPage(GE_REN_ID);
        EXPECT_EQ(b.geRen.m_pName->string(), c.name) << c.reply;
        EXPECT_EQ(b.geRen.m_pImgUser->imageName(), "Common/ImgReady.png") << c.reply;
        EXPECT_TRUE(b.geRen.m_pImgUser->childByTag(SP_LOGO)->isVisible()) << c.reply;
    }
    // A failed request shows the network notice; the placeholder stays.
    PersonalPagesBox b({*catalog::parseFault("/api/android/user/profile=status:500", nullptr)});
    b.engine.director.runWithScene(b.homeScene.create(nullptr, HomeScene::Page(GE_REN_ID, 1, GE_REN_ID)));
    b.run(0.1); // the notice is still up
    EXPECT_TRUE(b.logged("HTTPRequest failed !!!"));
    EXPECT_TRUE(b.showsText(service::kNetworkNotice));
    EXPECT_EQ(b.geRen.m_pName->string(), "");
}

// Replies that come after the page has gone change nothing of the page shown since.
TEST(GeRenTitles, RepliesForAPageThatHasGoneAreDropped) {
    PersonalPagesBox b;
    const Series changed = catalogueTitle(b, catalog::ContentClass::Series);
    b.record(play::kSubscription, 3, changed.id, "", changed.episodes + 5);
    b.engine.director.runWithScene(b.homeScene.create(nullptr, HomeScene::Page(GE_REN_ID, 1, GE_REN_ID)));
    auto oldPicture = b.geRen.m_pImgUser;
    b.homeScene.addClientFrame(nullptr, SHE_ZHI_ID); // before any reply has come
    b.settle();
    b.runUntilIdle();
    EXPECT_EQ(b.homeScene.clientName, "SheZhi");
    EXPECT_FALSE(b.logged("订阅里的节目 " + std::to_string(changed.id) + " 有更新"));
    EXPECT_FALSE(b.showsText("演示用户"));
    EXPECT_EQ(oldPicture->parent(), nullptr);
}

TEST(GeRenTitles, RecordsThatDoNotDecodeOrHaveAnotherFormAreSkippedAndNeverChanged) {
    PersonalPagesBox b;
    b.record(play::kHistory, 2, 101, "好片");
    auto& store = b.store;
    const std::string later = std::to_string(b.clock.epochSeconds() + 10);
    const std::pair<const char*, const char*> entries[] = {
        {"history:dianying:102", nullptr},                        // no title record
        {"history:dianying:103", "{\"video_id\":103,"},           // a title record that does not decode
        {"history:dianying:104", "[104]"},                        // not a record
        {"history:dianying:105", "{\"video_id\":\"abc\",\"video_name\":\"x\",\"class\":2}"}, // no usable id
        {"history:dianying:106", "{\"video_id\":\"106\",\"video_name\":7,\"class\":\"3\",\"totle\":\"2\"}"},
        {"history::107", "{\"video_id\":107,\"class\":2}"},       // key without a class word
        {"history:dianying:abc", "{\"video_id\":108,\"class\":2}"}, // key without an id
        {"historyX", "{\"video_id\":109,\"class\":2}"},
    };
    int i = 0;
    for (auto [key, record] : entries) {
        store.set(key, later + std::to_string(i++));
        std::string k = key;
        const auto colon = k.rfind(':');
        if (record && colon != std::string::npos) store.set("cache:" + k.substr(colon + 1), record);
    }
    store.set("cache:108", "{\"video_id\":108,\"class\":2}");
    store.set("cache:109", "{\"video_id\":109,\"class\":2}");
    const std::string before = b.recordsContent();
    b.showPage(GE_REN_ID);
    // The record with numbers as text is shown, as a series without a name.
    EXPECT_EQ(b.tiles(), (std::vector<int>{106, 101}));
    const auto grid = b.frame(FRAME_GE_REN_CENTER)["controls"];
    EXPECT_EQ(grid[0]["class"], enCtlClass_DSJ);
    EXPECT_EQ(grid[0]["name"], "");
    EXPECT_EQ(grid[1]["name"], "好片");
    // The count query counts entries, whatever their title records hold.
    EXPECT_EQ(b.list.Content->string(), "全部(7)");
    EXPECT_EQ(b.recordsContent(), before);
}

} // namespace

namespace {

// Enter on a tile opens the detail scene for its kind with the page position, and the
// way back lands on the personal page with that tile focused.
TEST(GeRenTitles, ATileOpensItsDetailSceneAndTheWayBackFocusesIt) {
    struct Case {
        int classNumber;
        const char* road;
        const char* scene;
    } cases[] = {
        {2, "createMovieDetail", "DianYingScene"},   {6, "createMovieDetail", "DianYingScene"},
        {3, "createSeriesDetail", "DianShiJuScene"}, {4, "createSeriesDetail", "DianShiJuScene"},
        {5, "createSeriesDetail", "DianShiJuScene"},
        {9, "createSeriesDetail", "DianShiJuScene"}, // a kind this portal does not know
    };
    for (const auto& c : cases) {
        PersonalPagesBox b;
        // A title record of an unknown kind still has an action key of a known one.
        b.record(play::kHistory, c.classNumber, 700, "", 1, c.classNumber == 9 ? "dianying" : "");
        for (int id = 101; id <= 106; ++id) b.record(play::kHistory, 2, id);
        b.showPage(GE_REN_ID);
        b.pressAll({Key::Down, Key::Right, Key::Down}); // the second row: 700 is its second tile
        ASSERT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 101) << c.classNumber;
        b.press(Key::Right);
        ASSERT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 700);
        auto clock = b.homeScene.DateTime;
        ASSERT_TRUE(clock->m_TimeID.active());
        b.press(Key::Enter);
        b.settle();
        ASSERT_NE(b.scenes.last(), nullptr);
        EXPECT_EQ(b.scenes.last()->name, c.road) << c.classNumber;
        EXPECT_EQ(b.scenes.last()->page, (PagePosition{GE_REN_ID, FRAME_GE_REN_CENTER, 700, c.classNumber - 1}));
        EXPECT_EQ(b.scenes.last()->video, VideoRecord{700});
        EXPECT_EQ(b.sceneName(), c.scene);
        EXPECT_FALSE(clock->m_TimeID.active()) << "the clock stops when the home scene is left";

        const PagePosition opened = b.scenes.last()->page;
        b.engine.director.replaceScene(b.scenes.createHome(nullptr, opened));
        b.settle();
        EXPECT_EQ(b.homeScene.clientName, "GeRen");
        EXPECT_EQ(b.focusedFrame(), FRAME_GE_REN_CENTER);
        EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 700) << c.classNumber;
        EXPECT_EQ(b.frame(FRAME_TITLE_ID)["chosen"], GE_REN_ID);
    }
}

// Without a detail scene in the portal the page stays, and its clock runs on.
TEST(GeRenTitles, ATileWhoseSceneIsMissingStaysOnThePage) {
    PersonalPagesBox b;
    testing_support::RecordingScenes none;
    none.movieDetailMissing = true;
    HomeScene_GeRen page{b.engine, b.request, b.play, b.homeScene, none};
    b.homeScene.setPages({page.pageEntry()});
    b.record(play::kHistory, 2, 101);
    b.showPage(GE_REN_ID);
    b.pressAll({Key::Down, Key::Right, Key::Enter});
    EXPECT_TRUE(b.logged("HomeScene_GeRen: nothing opens class 1 yet"));
    EXPECT_EQ(b.sceneName(), "HomeScene");
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 101);
    EXPECT_TRUE(b.homeScene.DateTime->m_TimeID.active());
}

} // namespace
