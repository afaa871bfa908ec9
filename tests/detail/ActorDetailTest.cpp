#include "ActorBox.h"

#include <atomic>

#include "CannedServer.h"
#include "detail/FittedSprite.h"
#include "detail/ini_SubJect.h"

using engine::Key;

namespace {

constexpr int kButtons = YanYuanDetailsScene::kButtonFrame;
constexpr int kWorks = YanYuanDetailsScene::kWorkFrame;
constexpr const char* kStarPath = "/api/android/info/star";
constexpr const char* kLikePath = "/api/android/star/like";

// An actor of the catalogue with works of several classes and a topic among them.
const catalog::Actor& actorWithTopic(const ActorBox& h) {
    for (const catalog::Actor& a : h.catalogue().actors())
        if (!a.topics.empty() && a.works.size() >= 3) return a;
    throw std::runtime_error("the catalogue has no actor in a topic");
}

// A service that answers the actor request with `star` and each like with the next reply
// of `likes` (the last one again once they run out).
struct ActorService {
    ActorService(const std::string& star, std::vector<std::string> likes) : likes_(std::move(likes)) {
        service.reply(kStarPath, star);
        service.on(kLikePath, [this](const httplib::Request&, httplib::Response& res) {
            const std::size_t n = next_++;
            const std::string& body = likes_[std::min(n, likes_.size() - 1)];
            if (body == "500") res.status = 500;
            else res.set_content(body, "application/json");
        });
    }
    CannedServer service;
    std::vector<std::string> likes_;
    std::atomic<std::size_t> next_{0};
};

void toLike(ActorBox& h) {
    h.press(Key::Right);
    ASSERT_EQ(h.focusedControl(kButtons), YanYuanDetailsScene::kLikeButton);
}

} // namespace

// The actor's photo, name, introduction and like count, the two buttons (none of them
// lit), and the works, each with its name and its picture.
TEST(ActorDetail, ShowsTheActorAndTheWorks) {
    ActorBox h;
    const catalog::Actor& actor = actorWithTopic(h);
    const int likes = h.server->service().likes(actor.id);
    h.openActor(actor.id);

    EXPECT_EQ(h.sceneName(), "YanYuanDetailsScene");
    EXPECT_TRUE(h.showsText(actor.name));
    EXPECT_TRUE(h.showsText(actor.description));
    EXPECT_TRUE(h.showsText(std::to_string(likes)));
    EXPECT_EQ(h.focusedFrame(), kButtons);
    EXPECT_EQ(h.focusedControl(kButtons), YanYuanDetailsScene::kFavouriteButton);
    EXPECT_TRUE(h.frame(kButtons)["chosen"].is_null());
    const auto buttons = h.tiles(kButtons);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]["rect"], (nlohmann::json{540, 460, 206, 100}));
    EXPECT_EQ(buttons[1]["name"], "顶");
    EXPECT_EQ(h.actorDetails.frameCenter->GetCtlName(), SubJectInfo.SubJectName);

    // The photo arrived and took the placeholder's place.
    const std::string photo = "XiangGuanBG_" + std::to_string(actor.id) + ".jpg";
    EXPECT_TRUE(h.downloaded(photo));
    EXPECT_TRUE(h.shows(h.paths.DownPath + photo));
    const auto& shown = *h.actorDetails.pShowImg;
    EXPECT_EQ(shown.boundingBox().x, 120);
    EXPECT_EQ(shown.boundingBox().y, 450);
    EXPECT_NEAR(shown.boundingBox().w, 360.0 * 300 / 310, 0.01) << "as wide as the placeholder was";
    EXPECT_NEAR(shown.boundingBox().h, 510.0 * 430 / 440, 0.01);

    const auto works = h.tiles(kWorks);
    ASSERT_EQ(works.size(), actor.works.size() + actor.topics.size());
    for (std::size_t i = 0; i < actor.works.size(); ++i) {
        const catalog::Title& t = *h.catalogue().title(actor.works[i]);
        EXPECT_EQ(works[i]["id"], t.id);
        EXPECT_EQ(works[i]["name"], t.name);
        EXPECT_EQ(works[i]["class"], static_cast<int>(t.cls));
        EXPECT_EQ(works[i]["type"], enCtlType_TV);
        EXPECT_TRUE(h.downloaded("XiangGuan_" + std::to_string(t.id) + ".jpg"));
    }
    EXPECT_EQ(works[actor.works.size()]["class"], enCtlClass_ZT);
    // Six works show at a time; with the focus the work's name still shows.
    h.press(Key::Down);
    EXPECT_EQ(h.focusedFrame(), kWorks);
    EXPECT_TRUE(h.actorDetails.frameCenter->GetSelCtl()->GetRemarkLabel()->isVisible());
    EXPECT_EQ(h.actorDetails.frameCenter->GetSelCtl()->GetRemarkLabel()->string(), works[0]["name"]);
    EXPECT_EQ(h.actorDetails.frameCenter->GetSelCtl()->GetGradeLabel(), nullptr) << "works carry no grade box";

    h.press(Key::Up);
    h.press(Key::Menu);
    EXPECT_TRUE(h.logged("YanYuanDetailsScene:OnKeyPad KeyType menu"));
    EXPECT_TRUE(h.scenes.roads.empty());
}

// 顶 sends a like each time it is pressed, past the response cache, and the count shows
// what the service answered last; 收藏 only says so. Moves along the buttons are logged.
TEST(ActorDetail, EveryLikeReachesTheServiceAndTheLastCountShows) {
    ActorBox h;
    const catalog::Actor& actor = actorWithTopic(h);
    const int before = h.server->service().likes(actor.id);
    h.openActor(actor.id);
    toLike(h);
    EXPECT_TRUE(h.logged("方向回调 顶"));
    for (int i = 1; i <= 3; ++i) {
        h.press(Key::Enter);
        h.settle();
        EXPECT_EQ(h.server->service().likes(actor.id), before + i);
        EXPECT_TRUE(h.showsText(std::to_string(before + i)));
    }
    EXPECT_EQ(h.countLogged("顶"), 3);

    // Ten presses before any answer: the count is the one the service gave last.
    for (int i = 0; i < 10; ++i) h.engine.director.dispatchKey(Key::Enter);
    h.runUntilIdle();
    EXPECT_EQ(h.server->service().likes(actor.id), before + 13);
    EXPECT_TRUE(h.showsText(std::to_string(before + 13)));

    // The actor again, as back to the list and enter on the actor open it: the count is the
    // service's, not the one the response cache kept from before the likes.
    h.openActor(actor.id);
    EXPECT_EQ(h.actorDetails.pTTFGood->string(), std::to_string(before + 13));
    h.openActor(actor.id);
    EXPECT_EQ(h.actorDetails.pTTFGood->string(), std::to_string(before + 13));

    toLike(h);
    h.press(Key::Left);
    EXPECT_TRUE(h.logged("方向回调 收藏"));
    h.press(Key::Enter);
    h.settle();
    EXPECT_TRUE(h.logged("收藏"));
    EXPECT_EQ(h.server->service().likes(actor.id), before + 13);
    EXPECT_TRUE(h.scenes.roads.empty());
}

// Whatever a like reply holds, the count shown is the last one the service sent as a
// count; a refused like, a reply without a count or a failure leave it as it was.
TEST(ActorDetail, LikeRepliesThatGiveNoCountLeaveTheCountAsItWas) {
    const struct {
        const char* reply;
        const char* shown;
    } cases[] = {
        {R"({"errorcode": 0, "data": {"recv": 12}})", "12"},
        {R"({"errorcode": "0", "data": {"recv": "13"}})", "13"},
        {R"({"errorcode": 0, "data": {"recv": 14.0}})", "14"},
        {R"({"errorcode": 1, "data": {"recv": 99}})", "7"},
        {R"({"data": {"recv": 99}})", "7"},
        {R"({"errorcode": 0, "data": {}})", "7"},
        {R"({"errorcode": 0})", "7"},
        {R"({"errorcode": 0, "data": {"recv": "很多"}})", "7"},
        {R"({"errorcode": 0, "data": {"recv": null}})", "7"},
        {R"({"errorcode": 0, "data": [12]})", "7"},
        {"not json", "7"},
        {"500", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ActorService peer(R"({"id": 3, "name": "甲", "good": 7, "data": []})", {c.reply});
        ActorBox h({}, peer.service.base());
        h.openActor(3);
        ASSERT_TRUE(h.showsText("7"));
        toLike(h);
        h.press(Key::Enter);
        h.settle();
        EXPECT_EQ(peer.service.hits(kLikePath), 1);
        EXPECT_TRUE(h.showsText(c.shown));
        EXPECT_EQ(h.logged("HTTPRequest failed !!!"), std::string(c.reply) == "500");
    }
}

// Replies of the wrong shape show what they can and leave every way out open: back from
// the buttons and from an empty works row both lead to the actor list.
TEST(ActorDetail, OddActorRepliesShowWhatTheyCan) {
    const struct {
        const char* reply; // nullptr: the service fails
        const char* good;  // the count shown
        std::vector<int> works;
    } cases[] = {
        {R"({"id": 3, "name": "甲", "describe": "简介", "good": 5})", "5", {}},
        {R"({"id": 3, "good": "42", "data": [{"id": 8, "class": "1"}, {"id": 9, "class": "电影"}]})", "42", {8, 9}},
        {R"({"name": "乙", "data": [{"name": "无号"}, {"id": -1}, 5, null, {"id": 11, "name": 3, "img": []}]})",
         "",
         {11}},
        // Nothing that tells of an actor: the scene stays as it was.
        {R"({"good": "很多", "data": {"id": 4}})", "0", {}},
        {R"([1, 2])", "0", {}},
        {nullptr, "0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "failure");
        CannedServer service;
        if (c.reply) service.reply(kStarPath, c.reply);
        ActorBox h({}, service.base());
        h.openActor(3, YanYuanScene::kFromSeries);
        EXPECT_EQ(h.actorDetails.pTTFGood->string(), c.good);
        EXPECT_EQ(h.tileIds(kWorks), c.works);
        EXPECT_TRUE(h.shows("Common/ImgReady.png")) << "the photo keeps its placeholder";
        EXPECT_EQ(h.logged("HTTPRequest failed !!!"), c.reply == nullptr);

        // Into the works row (empty or not) and back.
        h.press(Key::Down);
        EXPECT_EQ(h.focusedFrame(), kWorks);
        h.press(Key::Back);
        ASSERT_EQ(h.roadNames(), std::vector<std::string>{"createActorList"});
        const auto& road = *h.scenes.last();
        EXPECT_EQ(road.type, YanYuanScene::kFromSeries);
        EXPECT_EQ(road.page, ActorBox::listPage());
        EXPECT_EQ(road.video.videoID, 10004);
        EXPECT_EQ(road.localData, (LocalData{"片名", "2", "2012-05-18"}));

        h.scenes.roads.clear();
        h.openActor(3, YanYuanScene::kFromSeries);
        h.press(Key::Back);
        EXPECT_EQ(h.roadNames(), std::vector<std::string>{"createActorList"});
    }
}

// A work opens by its class with a position on the recommend page: movies and live
// channels as movies, series, animation and variety as series, a topic as its own topic;
// any other class opens nothing.
TEST(ActorDetail, WorksOpenByClassWithTheRecommendPageAsTheWayBack) {
    const struct {
        int ctlClass;
        const char* road;
        int positionClass;
    } cases[] = {{enCtlClass_DY, "createMovieDetail", enCtlClass_DY},   {enCtlClass_ZB, "createMovieDetail", enCtlClass_DY},
                 {enCtlClass_DSJ, "createSeriesDetail", enCtlClass_DSJ}, {enCtlClass_DM, "createSeriesDetail", enCtlClass_DSJ},
                 {enCtlClass_ZY, "createSeriesDetail", enCtlClass_DSJ},  {enCtlClass_ZT, "createTopic", enCtlClass_NULL},
                 {enCtlClass_NULL, nullptr, 0},                          {9, nullptr, 0}};
    nlohmann::json works = nlohmann::json::array();
    for (const auto& c : cases)
        works.push_back({{"id", 500 + c.ctlClass}, {"name", "作品"}, {"class", c.ctlClass}, {"img", ""}});
    CannedServer service;
    service.reply(kStarPath, nlohmann::json{{"id", 3}, {"name", "甲"}, {"data", works}}.dump());
    ActorBox h({}, service.base());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.ctlClass);
        h.scenes.roads.clear();
        h.openActor(3);
        h.press(Key::Down);
        for (std::size_t k = 0; k < i; ++k) h.press(Key::Right);
        ASSERT_EQ(h.focusedControl(kWorks), 500 + c.ctlClass);
        h.press(Key::Enter);
        if (!c.road) {
            EXPECT_TRUE(h.scenes.roads.empty());
            EXPECT_TRUE(h.logged("YanYuanDetailsScene: nothing opens class " + std::to_string(c.ctlClass)));
            EXPECT_EQ(h.sceneName(), "YanYuanDetailsScene");
            continue;
        }
        ASSERT_EQ(h.roadNames(), std::vector<std::string>{c.road});
        const auto& road = *h.scenes.last();
        EXPECT_EQ(road.page, (PagePosition{TUI_JIAN_ID, 1, 1, c.positionClass}));
        if (c.ctlClass == enCtlClass_ZT) EXPECT_EQ(road.topic, 500 + c.ctlClass) << "the work's own topic";
        else EXPECT_EQ(road.video.videoID, 500 + c.ctlClass);
    }
}

// A road that leads nowhere yet (a portal without that scene) leaves the viewer on the
// work, and back still leads to the actor list.
TEST(ActorDetail, AWorkWhoseSceneIsMissingStays) {
    CannedServer service;
    service.reply(kStarPath, R"({"id": 3, "data": [{"id": 40, "class": 1}]})");
    ActorBox h({}, service.base());
    testing_support::RecordingScenes scenes;
    scenes.movieDetailMissing = true;
    YanYuanDetailsScene actor{h.engine, h.request, scenes};
    h.show(actor.create(2, ActorBox::listPage(), {}, VideoRecord{1}, PlayerRecord{3}));
    h.press(Key::Down);
    h.press(Key::Enter);
    EXPECT_EQ(h.sceneName(), "YanYuanDetailsScene");
    EXPECT_TRUE(h.logged("YanYuanDetailsScene: no detail scene in this portal"));
    h.press(Key::Back);
    EXPECT_EQ(scenes.last()->name, "createActorList");
    EXPECT_EQ(h.sceneName(), "YanYuanScene");
}

// A like answered after the viewer has moved on to another actor changes nothing there.
TEST(ActorDetail, ALikeAnsweredForAnActorLeftBehindChangesNothing) {
    ActorService peer(R"({"id": 3, "good": 7, "data": []})", {R"({"errorcode": 0, "data": {"recv": 8}})"});
    ActorBox h({}, peer.service.base());
    h.openActor(3);
    toLike(h);
    h.engine.director.dispatchKey(Key::Enter);
    h.engine.director.replaceScene(h.actorDetails.create(2, ActorBox::listPage(), {}, VideoRecord{1}, PlayerRecord{4}));
    h.settle();
    h.runUntilIdle();
    EXPECT_EQ(peer.service.hits(kLikePath), 1);
    EXPECT_EQ(h.actorDetails.playerTab.playerID, 4);
    EXPECT_EQ(h.actorDetails.pTTFGood->string(), "7");
}
