#include "ChannelFixture.h"

#include <filesystem>
#include <set>

#include "CannedServer.h"

using engine::Key;
using namespace channel_test;

namespace {

constexpr const char* kSeriesList = "/api/android/lists/teleplay";

nlohmann::json items(int first, int count) {
    nlohmann::json data = nlohmann::json::array();
    for (int id = first; id < first + count; ++id)
        data.push_back({{"VideoID", id}, {"VideoName", "剧" + std::to_string(id)}, {"VideoRemark", ""},
                        {"VideoGrade", "8.0"}, {"VideoImg", ""}});
    return data;
}

// The series page against a service that answers its list with `answer(index)`.
struct CannedSeries {
    explicit CannedSeries(std::function<std::string(int index)> answer) {
        service.on(kSeriesList, [answer](const httplib::Request& req, httplib::Response& res) {
            res.set_content(answer(std::stoi(req.get_param_value("index"))), "application/json");
        });
        showPage(h, DIAN_SHI_JU_ID);
    }
    std::vector<int> tiles() const { return idsOf(h.frame(FRAME_DIANSHIJU_VIEW)); }
    std::vector<std::string> requests() const { return loggedRequests(h, kSeriesList); }

    CannedServer service;
    HomeBox h{{}, service.base()};
};

std::string request(int index) { return std::string(kSeriesList) + "?classify=全部&index=" + std::to_string(index); }

} // namespace

// The index of the next slice is the number of tiles shown, whatever the service's slice
// size: after 20, 20 and 7 tiles the page asks for index 47.
TEST(ChannelReplies, TheSliceIndexIsTheNumberOfTilesShown) {
    CannedSeries s([](int index) {
        const int count = index == 0 ? 20 : index == 20 ? 20 : index == 40 ? 7 : 0;
        return nlohmann::json{{"total", 47}, {"data", items(index + 1, count)}}.dump();
    });
    auto& h = s.h;
    focusGrid(h);
    for (int i = 0; i < 11; ++i) h.press(Key::Down);
    h.runUntilIdle();
    std::vector<int> all(47);
    for (int i = 0; i < 47; ++i) all[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(s.tiles(), all);
    EXPECT_EQ(s.requests(), (std::vector<std::string>{request(0), request(20), request(40), request(47), request(47)}));
    EXPECT_EQ(countLabel(h), "全部  共47部");
    EXPECT_EQ(h.focusedControl(FRAME_DIANSHIJU_VIEW), 46) << "row 10, column 1";
}

// Whatever a list reply holds, the page shows what it can: no crash, no tile twice, no
// tile without an id, the count only when it is a number, and the keys keep working. A
// reply without a list of titles changes nothing, as a failed one.
TEST(ChannelReplies, RepliesOfTheWrongShapeShowWhatTheyCan) {
    nlohmann::json many = {{"total", 10000}, {"data", items(1, 10000)}};
    struct Case {
        std::string body;
        std::vector<int> tiles;
        std::string label;
    } cases[] = {
        {R"({"total": "12", "data": [{"VideoID": 1}, {"VideoID": 2}, {"VideoID": 3}]})", {1, 2, 3}, "全部"},
        {R"({"total": 5, "data": "none"})", {}, ""},
        {R"({"total": -4, "data": []})", {}, "全部"},
        {R"({"data": [{"VideoID": 9, "VideoName": ["x"], "VideoImg": 5}]})", {9}, "全部"},
        {R"({"total": 3, "data": [{"VideoID": 1}, {"VideoID": 1}, {"VideoID": "x"}, {}, 5, null,
             {"VideoID": "2", "VideoName": 7}, {"VideoID": 3.0}, {"VideoID": 1e300}]})",
         {1, 2, 3}, "全部  共3部"},
        {"not json at all", {}, ""},
        {"[1, 2, 3]", {}, ""},
        {many.dump(), {}, "全部  共10000部"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        CannedSeries s([&](int) { return c.body; });
        auto& h = s.h;
        const auto tiles = s.tiles();
        if (c.label == "全部  共10000部") {
            ASSERT_EQ(tiles.size(), 160u) << "32 rows of five";
            EXPECT_EQ(tiles.back(), 160);
        } else {
            EXPECT_EQ(tiles, c.tiles);
        }
        EXPECT_EQ(countLabel(h), c.label);
        focusGrid(h);
        for (int i = 0; i < 40; ++i) h.press(Key::Down); // to row 32 where there are rows, and on
        h.runUntilIdle();
        EXPECT_EQ(h.focusedFrame(), tiles.empty() ? FRAME_DIANSHIJU_MENU : FRAME_DIANSHIJU_VIEW);
        const auto after = s.tiles();
        EXPECT_EQ(std::set<int>(after.begin(), after.end()).size(), after.size());
        EXPECT_LE(after.size(), 160u);
        EXPECT_EQ(countLabel(h), c.label);
    }
}

// A poster that cannot be downloaded leaves its tile on the placeholder; the page and
// the other tiles are not disturbed.
TEST(ChannelReplies, APosterThatFailsLeavesItsTileOnThePlaceholder) {
    CannedSeries s([](int index) {
        if (index > 0) return std::string(R"({"total": 2, "data": []})");
        return std::string(R"({"total": 2, "data": [{"VideoID": 1, "VideoName": "甲", "VideoImg": "http://127.0.0.1:)") +
               "1/none.jpg\"}, {\"VideoID\": 2, \"VideoName\": \"乙\", \"VideoImg\": \"Common/ImgReady.png\"}]}";
    });
    auto& h = s.h;
    EXPECT_TRUE(h.logged("HTTPDownload failed !!!"));
    EXPECT_FALSE(std::filesystem::exists(h.paths.DownPath + "DianShiJu_1.jpg"));
    EXPECT_EQ(s.tiles(), (std::vector<int>{1, 2}));
    EXPECT_EQ(h.homeScene_DSJ.GetViewFrame()->GetCtl(2)->GetImgBack()->imageName(), "Common/ImgReady.png");
    focusGrid(h);
    h.press(Key::Right);
    EXPECT_EQ(h.focusedControl(FRAME_DIANSHIJU_VIEW), 2);
}
