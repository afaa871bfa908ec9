#include "DetailBox.h"


using nlohmann::json;

namespace {

// What the labels show, read from the UI dump of the running scene.
struct Shown {
    std::vector<std::string> labels;
    bool has(const std::string& text) const { return std::find(labels.begin(), labels.end(), text) != labels.end(); }
};

Shown shown(const DetailBox& h) {
    Shown s;
    const json dump = h.dump();
    for (const auto& l : dump["labels"]) s.labels.push_back(l["text"]);
    return s;
}

json fullMovie() {
    return {{"id", 7001},          {"name", "山河"},      {"score", 5.8},     {"director", "王导"},
            {"mainpeople", "甲 乙"}, {"area", "大陆"},      {"type", "剧情"},    {"describe", "一个故事"},
            {"date", "2014-06-01"},  {"quality", 2},        {"img", "Common/ImgReady.png"}};
}

json with(json base, const json& changes) {
    for (const auto& [key, value] : changes.items()) {
        if (value.is_string() && value == "<drop>")
            base.erase(key);
        else
            base[key] = value;
    }
    return base;
}

} // namespace

// Every label of the movie scene, with members missing, null or of another kind.
TEST(DetailLabels, MovieLabelsScoreAndBadge) {
    struct Case {
        const char* what;
        json changes;
        std::vector<std::string> labels; // shown, among others
        const char* badge; // nullptr: no badge
        std::string quality; // as handed to the actor scenes
    } cases[] = {
        {"everything", json::object(),
         {"山河", "2014-06-01", "5.8分", "状态: ", "导演: 王导", "主演: 甲 乙", "地区: 大陆", "类型: 剧情", "简介: 一个故事"},
         "Common/GaoQing.png", "2"},
        {"a movie's state stays bare", {{"state", "全12集"}}, {"状态: "}, "Common/GaoQing.png", "2"},
        {"no score", {{"score", "<drop>"}}, {"分"}, "Common/GaoQing.png", "2"},
        {"score as text", {{"score", "9.1"}}, {"9.1分"}, "Common/GaoQing.png", "2"},
        {"a whole score, a long one", {{"score", 7}, {"describe", 1.0 / 3}}, {"7分", "简介: 0.33333333333333"},
         "Common/GaoQing.png", "2"},
        {"no quality is standard", {{"quality", "<drop>"}}, {}, "Common/BiaoQing.png", "1"},
        {"null quality is standard", {{"quality", nullptr}}, {}, "Common/BiaoQing.png", "1"},
        {"quality 3", {{"quality", 3}}, {}, nullptr, "3"},
        {"quality as text", {{"quality", "2"}}, {}, nullptr, "2"},
        {"null and wrongly typed texts", {{"name", nullptr}, {"director", json::array()}, {"date", false}},
         {"导演: ", "5.8分"}, "Common/GaoQing.png", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CannedDetailBox h;
        h.details(7001, with(fullMovie(), c.changes));
        h.openMovie(7001);
        ASSERT_EQ(h.sceneName(), "DianYingScene");
        const Shown s = shown(h);
        for (const auto& text : c.labels) EXPECT_TRUE(s.has(text)) << text;
        const auto standard = h.sprites("Common/BiaoQing.png"), high = h.sprites("Common/GaoQing.png");
        EXPECT_EQ(standard.size(), c.badge && std::string(c.badge) == "Common/BiaoQing.png" ? 1u : 0u);
        EXPECT_EQ(high.size(), c.badge && std::string(c.badge) == "Common/GaoQing.png" ? 1u : 0u);
        ASSERT_TRUE(h.movie.localData);
        EXPECT_EQ(h.movie.localData->quality, c.quality);
    }
}

// The series scene reads its state and its episode count; what the count cannot be read
// from leaves nothing to pick, and no count at all is one episode.
TEST(DetailLabels, SeriesStateAndTotal) {
    struct Case {
        json changes;
        std::string state;
        std::int64_t total;
    } cases[] = {
        {{{"state", "更新至12集"}, {"total", 12}}, "状态: 更新至12集", 12},
        {{{"total", "17"}}, "状态: ", 17},
        {{{"total", "<drop>"}}, "状态: ", 1},
        {{{"total", nullptr}}, "状态: ", 1},
        {{{"total", "12集"}}, "状态: ", 0},
        {{{"total", 0}}, "状态: ", 0},
        {{{"total", -4}}, "状态: ", 0},
        {{{"total", 20.7}}, "状态: ", 20},
        {{{"total", 1e300}}, "状态: ", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changes.dump());
        CannedDetailBox h;
        h.details(8001, with(with(fullMovie(), {{"id", 8001}}), c.changes));
        h.openSeries(8001, enCtlClass_DM);
        ASSERT_EQ(h.sceneName(), "DianShiJuScene");
        EXPECT_TRUE(shown(h).has(c.state));
        EXPECT_EQ(h.series.Total, c.total);
    }
}

// A description far longer than its box is cut before it reaches the renderer; the scene
// shows the beginning and goes on working.
TEST(DetailLabels, AMegabyteDescriptionIsCut) {
    CannedDetailBox h;
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "很长的简介";
    h.details(7001, with(fullMovie(), {{"describe", huge}, {"name", huge}}));
    h.openMovie(7001);
    std::string description;
    const json dump = h.dump();
    for (const auto& l : dump["labels"])
        if (l["text"].get<std::string>().rfind("简介: ", 0) == 0) description = l["text"];
    ASSERT_FALSE(description.empty());
    EXPECT_LT(description.size(), 2000u);
    const std::string start = "简介: 很长的简介";
    EXPECT_EQ(description.substr(0, start.size()), start);
    EXPECT_NO_THROW((void)json(description).dump()) << "cut between whole characters, still UTF-8";
    h.press(engine::Key::Down);
    EXPECT_EQ(h.focusedFrame(), DetailScene::kActionRow);
}

// The poster is the service's picture at 450 x 650 once it lands, whatever the size of the
// placeholder or of the file; its logo goes. A poster already on disk is shown at once, and
// the records carry its file rather than its address.
TEST(DetailLabels, PosterLandsAtItsSizeAndARecordNamesTheFileOnDisk) {
    CatalogDetailBox h;
    const auto& movie = *h.catalogue().ofClass(catalog::ContentClass::Movie)[1];
    h.openMovie(movie.id);
    h.runUntilIdle();
    const std::string file = h.paths.DownPath + "DianYingBG_" + std::to_string(movie.id) + ".jpg";
    auto poster = h.sprites(file);
    ASSERT_EQ(poster.size(), 1u);
    EXPECT_EQ(poster[0]["rect"], json({150, 150, 450, 650}));
    EXPECT_TRUE(h.sprites("Common/ImgReadyLogo.png").empty());
    ASSERT_TRUE(h.movie.history);
    EXPECT_EQ(h.movie.history->img.rfind("http://", 0), 0u) << "the poster was not on disk yet";

    h.openMovie(movie.id);
    EXPECT_EQ(h.movie.history->img, file);
    EXPECT_EQ(h.sprites(file).size(), 1u);
    EXPECT_TRUE(h.sprites("Common/ImgReadyLogo.png").empty());
    h.press(engine::Key::Down);
    h.press(engine::Key::Right);
    h.press(engine::Key::Enter);
    EXPECT_EQ((*h.stored("cache:" + std::to_string(movie.id)))["img"], file);
}

// Details that fail, or that carry no record, leave the placeholder and the empty labels;
// the buttons then only log.
TEST(DetailLabels, FailedOrShapelessDetailsLeaveThePlaceholder) {
    struct Case {
        const char* what;
        std::string body; // empty: no such title (404)
    } cases[] = {{"not found", ""}, {"not JSON", "<html>oops</html>"}, {"no record", R"({"errorcode":0,"data":[1,2]})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CannedDetailBox h;
        if (!c.body.empty()) h.detailsBody(7001, c.body);
        h.openMovie(7001);
        EXPECT_FALSE(h.movie.history);
        EXPECT_EQ(h.sprites("Common/ImgReadyLogo.png").size(), 1u);
        EXPECT_TRUE(h.sprites("Common/BiaoQing.png").empty());
        EXPECT_FALSE(shown(h).has("分"));
        h.press(engine::Key::Down);
        h.press(engine::Key::Enter);
        EXPECT_TRUE(h.logged("DianYingScene: no details yet, 播放 does nothing"));
        EXPECT_TRUE(h.bridge->plays.empty());
    }
}
