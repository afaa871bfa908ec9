#include "DetailBox.h"
#include "service/Query.h"

using engine::Key;
using nlohmann::json;

namespace {

// A series scene over a canned service whose title 8001 has `total` episodes, its picker open.
struct PickerBox : CannedDetailBox {
    explicit PickerBox(const json& total, int ctlClass = enCtlClass_DSJ) {
        json data = {{"id", 8001}, {"name", "连续剧"}, {"img", "Common/ImgReady.png"}, {"state", "全集"}};
        if (!total.is_null()) data["total"] = total;
        details(8001, data);
        canned.reply("/api/android/play", R"({"errorcode":0,"data":{"url":"http://127.0.0.1:9/media/8001.avi"}})");
        openSeries(8001, ctlClass);
        press(Key::Down);
        press(Key::Enter);
    }
    // Where the highlight stands on the screen.
    engine::Vec2 highlight() const {
        return episode.OptBG->convertToWorldSpace({episode.OptBG->contentSize().width / 2,
                                                   episode.OptBG->contentSize().height / 2});
    }
    int buttons() const { return static_cast<int>(sprites("Common/Episode_1_1.png").size()); }
    void keys(const std::string& moves) {
        for (char m : moves) press(m == 'u' ? Key::Up : m == 'd' ? Key::Down : m == 'l' ? Key::Left : Key::Right);
    }
};

} // namespace

// Eight buttons to a row from x 190, 220 apart, rows 120 apart from a first row whose
// height depends on how many rows there are.
TEST(Episode, GridByTotal) {
    struct Case {
        int total;
        float firstRow, lastRow;
        int onScreen; // buttons drawn inside the screen
    } cases[] = {{1, 100, 100, 1}, {8, 100, 100, 8}, {17, 360, 120, 17}, {20, 360, 120, 20}, {60, 840, 0, 56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        PickerBox h(c.total);
        EXPECT_EQ(Episode::firstRowHeight(c.total), c.firstRow);
        EXPECT_EQ(Episode::buttonPoint(c.total, c.total).y, c.lastRow);
        EXPECT_EQ(Episode::buttonPoint(8, c.total).x, 190 + 7 * 220);
        EXPECT_EQ(h.episode.Layer->children().size(), static_cast<std::size_t>(2 * c.total + 1));
        EXPECT_EQ(h.highlight(), (engine::Vec2{190, c.firstRow}));
        EXPECT_TRUE(h.showsText("1集"));
        EXPECT_GE(h.buttons(), c.onScreen);
        EXPECT_EQ(h.focusedFrame(), DianShiJuScene::kPickerFrame);
        EXPECT_TRUE(h.series.ScriptKeyPad);
    }
}

// The highlight's moves: rows by eight within the total, columns within the row, never
// wrapping; a shorter last row keeps down where it is.
TEST(Episode, Moves) {
    struct Case {
        int total;
        std::string keys;
        std::vector<int> chosen; // after each key
    } cases[] = {
        {1, "udlr", {1, 1, 1, 1}},
        {8, "lrrrrrrrrr", {1, 2, 3, 4, 5, 6, 7, 8, 8, 8}},
        {17, "dd", {9, 17}},
        {17, "drd", {9, 10, 10}},
        {17, "ddrrl", {9, 17, 17, 17, 17}},
        {20, "drrrrrrrrd", {9, 10, 11, 12, 13, 14, 15, 16, 16, 16}},
        {20, "drrrd", {9, 10, 11, 12, 20}},
        {20, "drrrrrrrruu", {9, 10, 11, 12, 13, 14, 15, 16, 16, 8, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " " + c.keys);
        PickerBox h(c.total);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            h.keys(c.keys.substr(i, 1));
            ASSERT_EQ(h.episode.AtConfirmNum, c.chosen[i]) << "after key " << i;
            EXPECT_EQ(h.episode.AtFixationNum, (c.chosen[i] - 1) % 8 + 1);
            EXPECT_EQ(h.highlight(), Episode::buttonPoint(c.chosen[i], c.total));
        }
        EXPECT_EQ(h.focusedFrame(), DianShiJuScene::kPickerFrame) << "the rows below never saw the keys";
    }
}

// Beyond 56 episodes every row change scrolls the grid by a row, so that the chosen row
// stands at the first row's height; up from the first row changes nothing.
TEST(Episode, SixtyEpisodesScroll) {
    PickerBox h(60);
    h.keys("u");
    EXPECT_EQ(h.highlight().y, 840);
    EXPECT_EQ(h.episode.Layer->position().y, 0);
    for (int row = 2; row <= 8; ++row) {
        h.keys("d");
        EXPECT_EQ(h.highlight().y, 840) << row;
        EXPECT_EQ(h.episode.Layer->position().y, 120 * (row - 1));
    }
    EXPECT_EQ(h.episode.AtConfirmNum, 57);
    EXPECT_TRUE(h.showsText("60集"));
    h.keys("d");
    EXPECT_EQ(h.episode.AtConfirmNum, 57);
    h.keys("rrrrr");
    EXPECT_EQ(h.episode.AtConfirmNum, 60);
    h.keys("u");
    EXPECT_EQ(h.episode.AtConfirmNum, 52);
    EXPECT_EQ(h.highlight().y, 840);
}

// Enter plays the chosen episode: its index in the address, the episode in the log, the
// title's history record by its class with the episode count, and the picker stays open. A
// failed request starts and records nothing and keeps the same episode chosen.
TEST(Episode, EnterPlaysTheChosenEpisode) {
    PickerBox h(20, enCtlClass_DM);
    h.bridge->watchKey = "history:classDongman:8001";
    h.keys("drrr");
    ASSERT_EQ(h.episode.AtConfirmNum, 12);
    h.press(Key::Enter);
    EXPECT_TRUE(h.logged("Url:" + h.serviceUrl + "/api/android/play?id=8001&index=12"));
    EXPECT_TRUE(h.logged("第 12 集"));
    ASSERT_EQ(h.canned.seen().back().param("index"), "12");
    ASSERT_EQ(h.bridge->plays.size(), 1u);
    EXPECT_EQ(h.bridge->plays[0], R"(playVod {"data":{"url":"http://127.0.0.1:9/media/8001.avi"},"errorcode":0})");
    ASSERT_EQ(h.bridge->watched.size(), 1u);
    EXPECT_TRUE(h.bridge->watched[0]);
    auto record = h.stored("cache:8001");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["totle"], 20);
    EXPECT_EQ((*record)["class"], 4);
    EXPECT_TRUE(h.series.ScriptKeyPad);
    EXPECT_EQ(h.focusedFrame(), DianShiJuScene::kPickerFrame);

    h.canned.on("/api/android/play", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    h.keys("r");
    h.press(Key::Enter);
    EXPECT_TRUE(h.showsText(service::kNetworkNotice));
    EXPECT_EQ(h.bridge->plays.size(), 1u);
    EXPECT_EQ(h.episode.AtConfirmNum, 13);
    EXPECT_TRUE(h.series.ScriptKeyPad);
}

// Back closes the picker onto 播放, lit; a second back goes home. Opening it again starts on
// episode 1, unscrolled.
TEST(Episode, BackClosesOntoPlayThenGoesHome) {
    PickerBox h(60);
    h.keys("ddr");
    h.press(Key::Back);
    EXPECT_FALSE(h.series.ScriptKeyPad);
    EXPECT_FALSE(h.series.pEpisode);
    EXPECT_TRUE(h.frame(DianShiJuScene::kPickerFrame).is_null());
    EXPECT_EQ(h.buttons(), 0);
    EXPECT_EQ(h.focusedFrame(), DetailScene::kActionRow);
    EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 1);
    EXPECT_EQ(h.chosen(), (std::pair<int, int>{0, 1}));
    EXPECT_TRUE(h.scenes.roads.empty());
    h.press(Key::Right);
    EXPECT_EQ(h.chosen(), (std::pair<int, int>{0, 2}));
    h.press(Key::Left);

    h.press(Key::Enter);
    EXPECT_EQ(h.episode.AtConfirmNum, 1);
    EXPECT_EQ(h.episode.Layer->position().y, 0);
    h.press(Key::Back);
    h.press(Key::Back);
    ASSERT_EQ(h.scenes.roads.size(), 1u);
    EXPECT_EQ(h.scenes.roads[0].name, "goHome");
}

// A total that cannot be read, or that is not above zero, opens a picker without buttons
// or highlight: enter does nothing, back closes it. No total at all is one episode.
TEST(Episode, NothingToPickOrOneEpisode) {
    for (json total : {json("12集"), json(0)}) {
        SCOPED_TRACE(total.dump());
        PickerBox h(total);
        EXPECT_TRUE(h.series.ScriptKeyPad);
        EXPECT_EQ(h.buttons(), 0);
        EXPECT_TRUE(h.sprites("Common/Episode_1_2.png").empty());
        h.keys("rd");
        h.press(Key::Enter);
        EXPECT_TRUE(h.bridge->plays.empty());
        EXPECT_FALSE(h.logged("Url:" + h.serviceUrl + "/api/android/play?id=8001&index=0"));
        h.press(Key::Back);
        EXPECT_FALSE(h.series.ScriptKeyPad);
        EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 1);
    }
    PickerBox h(json(nullptr));
    EXPECT_EQ(h.buttons(), 1);
    h.press(Key::Enter);
    EXPECT_TRUE(h.logged("第 1 集"));
    EXPECT_EQ((*h.stored("cache:8001"))["totle"], 1);
}
