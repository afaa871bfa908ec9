#include "ActorBox.h"

#include "CannedServer.h"
#include "detail/FittedSprite.h"

using engine::Key;

namespace {

constexpr int kItems = SubJect::kItemFrame;
constexpr const char* kSubjectPath = "/api/android/info/subject";

// The topic tile of the recommend page that opened the topic.
PagePosition topicTile(int topicId) { return {TUI_JIAN_ID, FRAME_TUI_JIAN_ID, topicId, enCtlClass_ZT}; }

// A topic reply with one item of each of `classes`, ids from 700.
std::string topicOf(const std::vector<int>& classes, const char* background = "") {
    nlohmann::json items = nlohmann::json::array();
    for (std::size_t i = 0; i < classes.size(); ++i)
        items.push_back({{"VideoID", 700 + static_cast<int>(i)}, {"VideoClass", classes[i]}, {"VideoName", "条目"}});
    return nlohmann::json{{"data", {{"SubJectID", 4}, {"SubJectImg", background}, {"VideoItem", items}}}}.dump();
}

} // namespace

// The topic's picture fills the background and its items stand in one row, each with its
// picture filed under the topic and the item; the first item has the focus.
TEST(Topic, ShowsTheBackgroundAndTheItemsOfTheTopic) {
    ActorBox h;
    // The topic that mixes live channels, which carry no grade, with titles that do.
    const catalog::Topic* mixed = nullptr;
    for (const catalog::Topic& t : h.catalogue().topics())
        for (int id : t.items) mixed = !h.catalogue().title(id)->rated ? &t : mixed;
    ASSERT_TRUE(mixed);
    const catalog::Topic& topic = *mixed;
    h.openTopic(topicTile(topic.id), topic.id);

    EXPECT_EQ(h.sceneName(), "SubJect");
    EXPECT_TRUE(h.shows("Common/Logo.png"));
    const std::string background = "SubJectBG_" + std::to_string(topic.id) + ".jpg";
    EXPECT_TRUE(h.downloaded(background));
    EXPECT_TRUE(h.shows(h.paths.DownPath + background));
    EXPECT_FALSE(h.shows("Common/MainFrameBK.png"));
    EXPECT_EQ(h.topic.pImgBack->boundingBox().w, 1920);
    EXPECT_EQ(h.topic.pImgBack->boundingBox().h, 1080);

    const auto tiles = h.tiles(kItems);
    ASSERT_EQ(tiles.size(), topic.items.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const catalog::Title& t = *h.catalogue().title(topic.items[i]);
        EXPECT_EQ(tiles[i]["id"], t.id);
        EXPECT_EQ(tiles[i]["class"], static_cast<int>(t.cls));
        EXPECT_EQ(tiles[i]["name"], t.name);
        EXPECT_EQ(tiles[i]["type"], enCtlType_TV);
        EXPECT_TRUE(h.downloaded("SubJect_" + std::to_string(topic.id) + "_" + std::to_string(t.id) + ".jpg"));
        const auto ctl = h.topic.m_Frame->GetCtl(t.id);
        if (t.rated) EXPECT_EQ(ctl->GetGrade(), catalog::Replies::gradeText(t) + "分");
        else EXPECT_EQ(ctl->GetGradeLabel(), nullptr) << "no grade, and no empty grade box";
    }
    EXPECT_EQ(h.focusedFrame(), kItems);
    EXPECT_EQ(h.focusedControl(kItems), topic.items[0]);
    EXPECT_TRUE(h.topic.m_Frame->GetSelCtl()->GetTitleLabel()->isVisible());

    h.press(Key::Up);
    h.press(Key::Down);
    EXPECT_EQ(h.focusedControl(kItems), topic.items[0]);
    h.press(Key::Menu);
    EXPECT_TRUE(h.logged("SubJect:OnKeyPad KeyType menu"));
    EXPECT_TRUE(h.scenes.roads.empty());
}

// One item in two topics, with a picture of its own in each: the two pictures keep files
// of their own, and going back to the first topic still shows the first picture.
TEST(Topic, PicturesOfDifferentTopicsNeverShareAFile) {
    ActorBox h;
    const std::string base = h.server->baseUrl();
    CannedServer service;
    service.on(kSubjectPath, [base](const httplib::Request& req, httplib::Response& res) {
        const std::string topic = req.get_param_value("id");
        const std::string img = base + (topic == "4" ? "/img/315x375/title/10001.jpg" : "/img/315x375/title/10002.jpg");
        res.set_content(nlohmann::json{{"data",
                                        {{"SubJectID", std::stoi(topic)},
                                         {"VideoItem", {{{"VideoID", 9}, {"VideoClass", 1}, {"VideoImg", img}}}}}}}
                            .dump(),
                        "application/json");
    });
    ActorBox other({}, service.base());
    other.openTopic(topicTile(4), 4);
    other.openTopic(topicTile(5), 5);
    EXPECT_TRUE(other.downloaded("SubJect_4_9.jpg"));
    EXPECT_TRUE(other.downloaded("SubJect_5_9.jpg"));
    other.openTopic(topicTile(4), 4);
    EXPECT_TRUE(other.shows(other.paths.DownPath + "SubJect_4_9.jpg"));
}

// An item opens its detail scene by its own class with the topic's position, so that its
// way back leads where the topic's does; an item of any other class opens nothing.
TEST(Topic, ItemsOpenTheirDetailSceneByTheirClass) {
    const struct {
        int ctlClass;
        const char* road;
    } cases[] = {{enCtlClass_DY, "createMovieDetail"},  {enCtlClass_ZB, "createMovieDetail"},
                 {enCtlClass_DSJ, "createSeriesDetail"}, {enCtlClass_DM, "createSeriesDetail"},
                 {enCtlClass_ZY, "createSeriesDetail"},  {enCtlClass_ZT, nullptr},
                 {enCtlClass_NULL, nullptr}};
    std::vector<int> classes;
    for (const auto& c : cases) classes.push_back(c.ctlClass);
    CannedServer service;
    service.reply(kSubjectPath, topicOf(classes));
    ActorBox h({}, service.base());
    // Opened from the actor detail scene: the recommend page's position, no class.
    const PagePosition page{TUI_JIAN_ID, 1, 1, enCtlClass_NULL};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.ctlClass);
        h.scenes.roads.clear();
        h.openTopic(page, 4);
        for (std::size_t k = 0; k < i; ++k) h.press(Key::Right);
        ASSERT_EQ(h.focusedControl(kItems), 700 + static_cast<int>(i));
        h.press(Key::Enter);
        if (!c.road) {
            EXPECT_TRUE(h.scenes.roads.empty());
            EXPECT_TRUE(h.logged("SubJect: nothing opens class " + std::to_string(c.ctlClass)));
            EXPECT_EQ(h.sceneName(), "SubJect");
            continue;
        }
        ASSERT_EQ(h.roadNames(), std::vector<std::string>{c.road});
        EXPECT_EQ(h.scenes.last()->page, (PagePosition{TUI_JIAN_ID, 1, 1, c.ctlClass}));
        EXPECT_EQ(h.scenes.last()->video.videoID, 700 + static_cast<int>(i));
    }
}

// Back goes home to the topic's position, from a full topic and from one whose row is
// empty; the topic asked for is the one given, whatever the position names.
TEST(Topic, BackGoesHomeEvenFromAnEmptyTopic) {
    const struct {
        const char* reply; // nullptr: the service fails
        std::size_t items;
    } cases[] = {{nullptr, 0},
                 {R"({"data": {"SubJectID": 4, "VideoItem": []}})", 0},
                 {R"({"data": {"SubJectID": 4}})", 0},
                 {R"({"errorcode": 0})", 0},
                 {R"({"data": [1]})", 0},
                 {R"({"data": {"VideoItem": {"VideoID": 3}}})", 0},
                 {R"({"data": {"VideoItem": [{"VideoName": "无号"}, {"VideoID": "9", "VideoKind": "1"}, null]}})", 1},
                 {"<html>", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "failure");
        CannedServer service;
        if (c.reply) service.reply(kSubjectPath, c.reply);
        ActorBox h({}, service.base());
        h.openTopic(topicTile(2), 6);
        ASSERT_EQ(service.seen().size(), 1u);
        EXPECT_EQ(service.seen()[0].param("id"), "6");
        EXPECT_EQ(h.tiles(kItems).size(), c.items);
        EXPECT_TRUE(h.shows("Common/MainFrameBK.png")) << "without a picture the background stays";
        EXPECT_EQ(h.logged("HTTPRequest failed !!!"), c.reply == nullptr);
        h.press(Key::Enter);
        h.press(Key::Left);
        EXPECT_TRUE(h.scenes.roads.empty());
        h.press(Key::Back);
        ASSERT_EQ(h.roadNames(), std::vector<std::string>{"goHome"}) << "one way home per back";
        EXPECT_EQ(h.scenes.last()->page, topicTile(2));
    }
}

// Right along a long row scrolls it so that the focused item, grown by its focus, stays
// inside: the fifth moves the row left by the growth alone, the sixth by a whole tile more.
TEST(Topic, ALongRowScrollsByTheSmallestStep) {
    CannedServer service;
    service.reply(kSubjectPath, topicOf(std::vector<int>(40, enCtlClass_DY)));
    ActorBox h({}, service.base());
    h.openTopic(topicTile(4), 4);
    const auto x = [&](int item) { return h.tiles(kItems)[static_cast<std::size_t>(item)]["rect"][0].get<float>(); };
    const float start = x(0);
    EXPECT_EQ(start, 85);
    for (int i = 0; i < 3; ++i) h.press(Key::Right);
    h.run(0.2);
    EXPECT_FLOAT_EQ(x(0), start);
    h.press(Key::Right);
    h.run(0.2);
    EXPECT_FLOAT_EQ(x(0), start - 17.5f);
    h.press(Key::Right);
    h.run(0.2);
    EXPECT_FLOAT_EQ(x(0), start - 17.5f - 350);
    for (int i = 0; i < 39; ++i) h.press(Key::Right);
    h.run(0.2);
    EXPECT_EQ(h.focusedControl(kItems), 739);
    const auto last = h.tiles(kItems)[39]["rect"];
    EXPECT_FLOAT_EQ(last[0].get<float>() + last[2].get<float>(), 85 + 1750);
}

// A background of another size fills the screen all the same.
TEST(Topic, ABackgroundOfAnySizeFillsTheScreen) {
    ActorBox h;
    const std::string small = h.server->baseUrl() + "/img/640x360/topicbg/1.jpg";
    CannedServer service;
    service.reply(kSubjectPath, topicOf({enCtlClass_DY}, small.c_str()));
    ActorBox other({}, service.base());
    other.openTopic(topicTile(4), 4);
    EXPECT_TRUE(other.downloaded("SubJectBG_4.jpg"));
    const engine::Rect shown = other.topic.pImgBack->boundingBox();
    EXPECT_EQ(shown.w, 1920);
    EXPECT_EQ(shown.h, 1080);
    EXPECT_EQ(shown.x, 0);
    EXPECT_EQ(shown.y, 0);
}
