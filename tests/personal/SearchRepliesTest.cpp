#include "SearchBox.h"

#include <set>

#include "CannedServer.h"
#include "catalog/ListQuery.h"
#include "service/Query.h"
#include "shell/Definitions.h"

using engine::Key;

namespace {

constexpr const char* kSearchPath = "/api/android/search/name";

} // namespace

// Whatever the service answers, the counts show as given or 0, the grid holds only the
// results that can be opened or at least shown, and the keys keep working; a reply whose
// `data` is not a list changes nothing.
TEST(SearchReplies, OddRepliesShowWhatTheyCan) {
    struct Case {
        const char* body;
        const char* counts; // the box text
        std::vector<int> ids;
        std::vector<int> classes;
        const char* opens; // the road that enter on the first result takes, or ""
    };
    const Case cases[] = {
        {R"({"data": [{"VideoID": 7, "VideoName": "甲", "class": 1}]})", "全部(0)", {7}, {1}, "createMovieDetail"},
        {R"({"total": {"all": "12", "movie": 3}, "data": []})", "全部(12)", {}, {}, ""},
        // `data` of another kind: the category list stays as it was.
        {R"({"total": {"all": "many"}, "data": "none"})", "", {}, {}, ""},
        {R"({"total": {"all": -4}, "data": {"VideoID": 3}})", "", {}, {}, ""},
        {R"({"total": {"all": 2.0}, "data": [{"VideoID": "8", "class": "2"}, {"VideoID": 9, "class": "电影"}]})",
         "全部(2)", {8, 9}, {2, 0}, "createSeriesDetail"},
        {R"({"total": {"all": 3}, "data": [{"VideoName": "无号"}, {"VideoID": 0}, {"VideoID": "x"}, 5, null,
                                            {"VideoID": 11, "VideoName": 12, "VideoImg": [], "class": null}]})",
         "全部(3)", {11}, {0}, ""},
        {R"([1, 2, 3])", "", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CannedServer service;
        service.reply(kSearchPath, c.body);
        SearchBox h({}, service.base());
        h.open();
        h.searchFor("B");
        EXPECT_EQ(h.categoryText(), c.counts);
        std::vector<int> ids, classes;
        for (const auto& tile : h.tiles()) {
            ids.push_back(tile["id"]);
            classes.push_back(tile["class"]);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(classes, c.classes);
        // Into the grid and enter; a result of no known class opens nothing, and the scene
        // keeps answering the keys.
        for (Key k : {Key::Down, Key::Enter, Key::Up, Key::Left, Key::Right, Key::Enter}) h.press(k);
        std::vector<std::string> roads;
        for (const auto& road : h.roads()) roads.push_back(road.name);
        if (*c.opens) {
            EXPECT_EQ(roads, std::vector<std::string>{c.opens});
        } else {
            EXPECT_TRUE(roads.empty());
            EXPECT_EQ(h.sceneName(), "HomeScene_ChaZhao");
        }
    }
}

// A search that finds nothing, whether its reply has an empty `data` or none at all, shows
// its counts in place of the last search's, leaves the grid empty with the line that says
// so, and keeps the focus where it was; one that finds a title shows it.
TEST(SearchReplies, ASearchThatFindsNothingStillShowsItsCounts) {
    struct Case {
        const char* body; // the reply to the second search
        const char* counts;
        std::vector<int> ids;
        bool nothingFound;
        int focusedFrame;
    };
    const char* zero = R"("total": {"all": 0, "movie": 0, "teleplay": 0, "cartoon": 0, "variety": 0, "live": 0})";
    const Case cases[] = {
        {"no data", "全部(0)", {}, true, HomeScene_ChaZhao::kKeyPadFrame},
        {"empty data", "全部(0)", {}, true, HomeScene_ChaZhao::kKeyPadFrame},
        {"one hit", "全部(1)", {9}, false, HomeScene_ChaZhao::kClassifyFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string second = std::string(c.body) == "no data"      ? "{" + std::string(zero) + "}"
                                   : std::string(c.body) == "empty data" ? "{" + std::string(zero) + R"(, "data": []})"
                                                                         : R"({"total": {"all": 1, "movie": 1}, "data": [
                                                                               {"VideoID": 9, "VideoName": "乙", "class": 1}]})";
        CannedServer service;
        service.on(kSearchPath, [&](const httplib::Request& req, httplib::Response& res) {
            const std::string body =
                req.get_param_value("key") == "C"
                    ? R"({"total": {"all": 20, "movie": 17, "teleplay": 3}, "data": [{"VideoID": 7, "VideoName": "甲", "class": 1}]})"
                    : second;
            res.set_content(body, "application/json");
        });
        SearchBox h({}, service.base());
        h.open();
        h.searchFor("C");
        for (Key k : {Key::Enter, Key::Down, Key::Enter}) h.press(k); // 电影
        h.settle();
        ASSERT_EQ(h.categoryText(), "电影(17)");
        ASSERT_FALSE(h.showsText(HomeScene_ChaZhao::kNothingFound));
        h.press(Key::Left); // to the keypad
        h.searchFor("A");
        ASSERT_EQ(h.scene.m_szExplore, "CA");
        EXPECT_EQ(h.categoryText(), c.counts);
        std::vector<int> ids;
        for (const auto& tile : h.tiles()) ids.push_back(tile["id"]);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(h.showsText(HomeScene_ChaZhao::kNothingFound), c.nothingFound);
        EXPECT_EQ(h.focusedFrame(), c.focusedFrame);
        if (!c.nothingFound) continue;
        // The line is no tile: down from the category box finds nothing to focus.
        h.press(Key::Right);
        h.press(Key::Right);
        h.press(Key::Down);
        EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kClassifyFrame);
        EXPECT_EQ(h.focusedTile(), -1);
        // The next search hides it until its own answer has come.
        h.press(Key::Left);
        h.askFor("B");
        EXPECT_FALSE(h.showsText(HomeScene_ChaZhao::kNothingFound));
    }
}

// A reply that does not decode, or a failed request, leaves the counts and the grid as
// they were; the failure shows the network notice.
TEST(SearchReplies, BrokenRepliesChangeNothing) {
    SearchBox h({catalog::Fault{.pattern = "/api/android/search/name?key=B*", .notJson = true}});
    h.open();
    h.searchFor("S");
    const std::string counts = h.categoryText();
    h.press(Key::Left);
    h.goToKey(10);
    h.press(Key::Enter);
    h.searchFor("B"); // answered with a body that is not JSON
    EXPECT_EQ(h.categoryText(), counts);
    EXPECT_TRUE(h.tiles().empty()) << "a new search empties the grid as it starts";
    EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kKeyPadFrame);

    h.server->faults().add(*catalog::parseFault("/api/android/search/name=status:503", nullptr));
    h.goToKey(10);
    h.press(Key::Enter);
    h.searchFor("X");
    EXPECT_TRUE(h.logged("HTTPRequest failed !!!"));
    EXPECT_TRUE(h.showsText(service::kNetworkNotice));
    EXPECT_EQ(h.categoryText(), counts);
}

// The results always belong to the search in the caption and the category in the box:
// replies to a search, a category or a slice that has since been overtaken are dropped.
TEST(SearchReplies, OvertakenRepliesAreDropped) {
    SearchBox h;
    h.open();
    auto& director = h.engine.director;

    // Two searches before either answer: only the second one's results show.
    h.askFor("S");
    ASSERT_GT(h.http.inFlight(), 0u);
    for (Key k : {Key::Left, Key::Left, Key::Left, Key::Enter}) director.dispatchKey(k); // 清空
    for (Key k : {Key::Left, Key::Enter, Key::Up}) director.dispatchKey(k);               // 9, X
    for (int i = 0; i < 10; ++i) director.dispatchKey(Key::Left);                           // the magnifier
    ASSERT_EQ(h.keypad.AtConfirmNum, search::kMagnifier);
    director.dispatchKey(Key::Enter);
    h.run(0.1);
    EXPECT_EQ(h.caption(), "搜索“X”结果");
    const auto x = catalog::searchByInitials(h.server->catalogue(), "X", 0);
    ASSERT_EQ(h.tiles().size(), 20u);
    EXPECT_EQ(h.tiles()[0]["id"], x.matches[0]->id);
    EXPECT_EQ(h.categoryText(), "全部(" + std::to_string(x.counts[0]) + ")");

    // Two categories chosen before either answers: the grid holds the second one's.
    for (Key k : {Key::Enter, Key::Down, Key::Enter, Key::Enter, Key::Down, Key::Enter}) director.dispatchKey(k);
    h.run(0.1);
    EXPECT_EQ(h.scene.m_szClassID, "2");
    ASSERT_EQ(h.tiles().size(), static_cast<std::size_t>(x.counts[2]));
    for (const auto& tile : h.tiles()) EXPECT_EQ(tile["class"], enCtlClass_DSJ);
}

// The down key pressed again and again on the last row before the slice comes adds the
// slice once.
TEST(SearchReplies, ASliceAskedForTwiceIsAddedOnce) {
    // The second slice takes a while, so that the keys come before it.
    SearchBox h({catalog::Fault{.pattern = "/api/android/search/name?*index=20*", .delayMs = 300}});
    h.open();
    h.searchFor("X");
    const auto x = catalog::searchByInitials(h.server->catalogue(), "X", 0);
    h.press(Key::Down);
    for (int row = 1; row < 4; ++row) h.press(Key::Down);
    auto& director = h.engine.director;
    for (int i = 0; i < 3; ++i) {
        director.dispatchKey(Key::Down);
        // The request goes out on the next turn of the loop and stays unanswered.
        h.advance(1.0 / 60);
        h.step();
    }
    EXPECT_GE(h.http.inFlight(), 2u);
    h.run(0.1);
    EXPECT_EQ(h.tiles().size(), x.matches.size());
    std::set<int> ids;
    for (const auto& tile : h.tiles()) ids.insert(tile["id"].get<int>());
    EXPECT_EQ(ids.size(), x.matches.size());
}

// A reply that arrives after the viewer has left the scene changes nothing on the scene
// that is showing, nor on the search scene opened afresh.
TEST(SearchReplies, RepliesForALeftSceneAreDropped) {
    SearchBox h;
    h.open();
    auto& director = h.engine.director;
    h.askFor("S");
    director.replaceScene(engine::Scene::create("HomeScene"));
    h.run(0.1);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_FALSE(h.classify.HasItemInfo());
    EXPECT_EQ(h.scene.GetCenterFrame()->GetCtlCount(), 0);

    director.replaceScene(h.scene.create());
    h.settle();
    h.askFor("X");
    director.replaceScene(h.scene.create());
    h.run(0.1);
    EXPECT_EQ(h.sceneName(), "HomeScene_ChaZhao");
    EXPECT_FALSE(h.classify.HasItemInfo());
    EXPECT_TRUE(h.tiles().empty());
    EXPECT_EQ(h.caption(), search::kEmptyCaption);
}

// A thousand results in one reply: the grid keeps them all, but down stops at row 32, and
// no result past it has a tile or asks for its poster.
TEST(SearchReplies, AThousandResultsStopAtRowThirtyTwo) {
    CannedServer service;
    nlohmann::json data = nlohmann::json::array();
    for (int i = 1; i <= 1000; ++i)
        data.push_back({{"VideoID", i}, {"VideoName", "片" + std::to_string(i)}, {"class", enCtlClass_DY},
                        {"VideoImg", service.url("/pic/" + std::to_string(i) + ".jpg")}});
    service.reply(kSearchPath, nlohmann::json{{"total", {{"all", 1000}, {"movie", 1000}}}, {"data", data}}.dump());
    SearchBox h({}, service.base());
    h.open();
    h.searchFor("B");
    const auto& grid = *h.scene.GetCenterFrame();
    ASSERT_EQ(grid.GetCtlCount(), 1000);
    h.press(Key::Down); // from the category box into the grid
    ASSERT_EQ(h.focusedTile(), 1);
    for (int row = 2; row <= 32; ++row) h.press(Key::Down);
    EXPECT_EQ(h.focusedTile(), 156) << "row 32, column 1";
    EXPECT_EQ(grid.GetCurCIndex(), 32);
    h.press(Key::Down); // the end of the grid: the next slice is asked for
    h.http.drainAll();
    h.settle();
    EXPECT_EQ(grid.GetCurCIndex(), 32) << "never past row 32";
    EXPECT_EQ(grid.GetSelCtl()->GetCtlID(), 156);
    for (const auto& ctl : grid.GetChildList()) EXPECT_LE(ctl->GetMinCroIndex(), 32) << ctl->GetCtlID();
    for (const auto& seen : service.seen()) {
        if (seen.path.rfind("/pic/", 0) != 0) continue;
        EXPECT_LE(std::stoi(seen.path.substr(5)), 160) << "a poster asked for a result past row 32";
    }
}
