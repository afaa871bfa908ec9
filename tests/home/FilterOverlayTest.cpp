#include "ChannelFixture.h"

#include "engine/Engine.h"

using engine::Key;
using namespace channel_test;
using catalog::ContentClass;

namespace {

// The overlay's own main frame in the dump (the second one listed), or null.
nlohmann::json overlayOf(const nlohmann::json& dump) {
    const auto& frames = dump["mainFrames"];
    return frames.size() > 1 ? frames[1] : nlohmann::json();
}

nlohmann::json rowOf(const nlohmann::json& overlay, int id) {
    for (const auto& f : overlay["frames"])
        if (f["id"] == id) return f;
    return {};
}

catalog::ListRequest filterList(const std::string& type, const std::string& region, const std::string& year,
                                const std::string& sort) {
    catalog::ListRequest r;
    r.classify = "无";
    r.type = type;
    r.region = region;
    r.year = year;
    r.sort = sort;
    return r;
}

// The series page with the focus on its menu's 筛选 entry.
void toFilterEntry(HomeBox& h) {
    showPage(h, DIAN_SHI_JU_ID);
    h.press(Key::Down);
    ASSERT_EQ(h.focusedFrame(), FRAME_DIANSHIJU_MENU);
    ASSERT_EQ(h.focusedControl(FRAME_DIANSHIJU_MENU), 1);
}

} // namespace

// Enter on 筛选 opens the overlay behind a Script frame, with the keys going to the view
// and the focus on the first type tile; the list behind it is left as it was.
TEST(FilterOverlay, OpensOnTheFilterEntryWithTheFocusOnTheFirstTypeTile) {
    HomeBox h;
    toFilterEntry(h);
    const auto before = idsOf(h.frame(FRAME_DIANSHIJU_VIEW));
    h.press(Key::Enter);
    auto& home = h.homeScene;
    ASSERT_TRUE(home.FilterView);
    EXPECT_TRUE(home.ScriptKeyPad) << "the widget mode survives the focus change that opened the overlay";
    EXPECT_EQ(h.focusedFrame(), FRAME_DIANSHIJU_SHAIXUAN);
    EXPECT_EQ(h.frame(FRAME_DIANSHIJU_SHAIXUAN)["type"], enFrameType_Script);
    EXPECT_EQ(home.FilterView->m_Layer->parent(), home.Layer.get());
    EXPECT_EQ(h.frame(FRAME_DIANSHIJU_MENU)["chosen"], 1);

    const auto overlay = overlayOf(h.dump());
    ASSERT_TRUE(overlay.is_object());
    EXPECT_EQ(overlay["current"], 1);
    EXPECT_EQ(rowOf(overlay, 1)["current"], 1);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(rowOf(overlay, row)["chosen"], 1) << "row " << row;
    EXPECT_TRUE(h.showsText("古装"));
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANSHIJU_VIEW)), before);

    // The keys move the overlay's focus, not the page's.
    h.press(Key::Right);
    h.press(Key::Down);
    EXPECT_EQ(rowOf(overlayOf(h.dump()), 1)["current"], 14) << "line 2 of the type row, column 2";
    EXPECT_EQ(h.focusedFrame(), FRAME_DIANSHIJU_SHAIXUAN);
}

// Each choice reloads the list behind the overlay at once: the order goes out as
// classifySub1, the type as classifySub2, the region as classifySub3 and the year as
// classifySub4, with classify 无; 清除筛选 reports the first choices again.
TEST(FilterOverlay, EachChoiceReloadsTheListBehindIt) {
    HomeBox h;
    toFilterEntry(h);
    h.press(Key::Enter);
    for (int i = 0; i < 7; ++i) h.press(Key::Right); // 喜剧
    h.press(Key::Enter);
    h.runUntilIdle();
    const std::string path = "/api/android/lists/teleplay";
    EXPECT_EQ(loggedRequests(h, path).back(), path + "?classify=无&classifySub1=按更新时间排序&classifySub2=喜剧"
                                                     "&classifySub3=全部&classifySub4=全部&index=0");
    auto comedies = listedIds(ContentClass::Series, filterList("喜剧", "全部", "全部", "按更新时间排序"));
    ASSERT_FALSE(comedies.empty());
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANSHIJU_VIEW)), firstOf(comedies, 20));
    EXPECT_EQ(countLabel(h), "喜剧  全部  全部  按更新时间排序  共" + std::to_string(comedies.size()) + "部");
    EXPECT_EQ(h.homeScene_DSJ.m_FilterType, HomeScene_Channel::kFilterMode);
    EXPECT_EQ(h.homeScene_DSJ.m_szMainFilter, "无");
    EXPECT_TRUE(h.homeScene.FilterView) << "the overlay stays open";
    EXPECT_EQ(rowOf(overlayOf(h.dump()), 1)["chosen"], 8);

    // The order row: 按热门排序; then entering it again asks for the same list again.
    for (int i = 0; i < 5; ++i) h.press(Key::Down); // two more type lines, then region, year, order
    h.press(Key::Right);
    h.press(Key::Enter);
    h.press(Key::Enter);
    h.runUntilIdle();
    const auto requests = loggedRequests(h, path);
    const std::string hot = path + "?classify=无&classifySub1=按热门排序&classifySub2=喜剧&classifySub3=全部"
                                   "&classifySub4=全部&index=0";
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 1], hot);
    EXPECT_EQ(requests[requests.size() - 2], hot);
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANSHIJU_VIEW)),
              firstOf(listedIds(ContentClass::Series, filterList("喜剧", "全部", "全部", "按热门排序")), 20));
    EXPECT_EQ(rowOf(overlayOf(h.dump()), 4)["chosen"], 2);

    // 清除筛选, to the right of the last order choice.
    h.press(Key::Right);
    h.press(Key::Right);
    EXPECT_EQ(rowOf(overlayOf(h.dump()), 4)["current"], 4);
    h.press(Key::Enter);
    h.runUntilIdle();
    EXPECT_EQ(loggedRequests(h, path).back(), path + "?classify=无&classifySub1=按更新时间排序&classifySub2=全部"
                                                     "&classifySub3=全部&classifySub4=全部&index=0");
    const auto all = listedIds(ContentClass::Series, menuList("全部"));
    EXPECT_EQ(countLabel(h), "全部  全部  全部  按更新时间排序  共" + std::to_string(all.size()) + "部");
    const auto overlay = overlayOf(h.dump());
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(rowOf(overlay, row)["chosen"], 1) << "row " << row;
}

// Back closes the overlay from any tile, onto 筛选 with widget mode off; the list stays as
// the last choice made it, and the arrows move the page's focus again.
TEST(FilterOverlay, BackClosesItOntoTheFilterEntry) {
    HomeBox h;
    toFilterEntry(h);
    h.press(Key::Enter);
    h.press(Key::Down);
    h.press(Key::Down);
    h.press(Key::Down); // the region row
    h.press(Key::Right);
    h.press(Key::Enter); // 香港
    h.runUntilIdle();
    const auto listed = idsOf(h.frame(FRAME_DIANSHIJU_VIEW));
    const std::string label = countLabel(h);
    EXPECT_EQ(label.rfind("全部  香港  全部  按更新时间排序  共", 0), 0u) << label;
    auto view = h.homeScene.FilterView;

    h.press(Key::Down); // the year row
    h.press(Key::Back);
    auto& home = h.homeScene;
    EXPECT_FALSE(home.FilterView);
    EXPECT_FALSE(home.ScriptKeyPad);
    EXPECT_FALSE(home.ScriptKeyPadResponse);
    EXPECT_EQ(view->m_Layer->parent(), nullptr);
    EXPECT_TRUE(h.frame(FRAME_DIANSHIJU_SHAIXUAN).is_null());
    EXPECT_EQ(h.dump()["mainFrames"].size(), 1u);
    EXPECT_EQ(h.focusedFrame(), FRAME_DIANSHIJU_MENU);
    EXPECT_EQ(h.focusedControl(FRAME_DIANSHIJU_MENU), 1);
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANSHIJU_VIEW)), listed);
    EXPECT_EQ(countLabel(h), label);

    h.press(Key::Down);
    EXPECT_EQ(h.focusedControl(FRAME_DIANSHIJU_MENU), 2);
    // Opened again, the overlay starts from the first choices.
    h.press(Key::Up);
    h.press(Key::Enter);
    ASSERT_TRUE(home.FilterView);
    EXPECT_EQ(home.FilterView->m_SelectArea, "全部");
    EXPECT_EQ(rowOf(overlayOf(h.dump()), 2)["chosen"], 1);
}

// A choice that lists no titles: the count reads 0 and the grid is empty, so that the
// right key from the menu cannot take the focus into it.
TEST(FilterOverlay, AChoiceWithoutTitlesShowsNoughtAndAnEmptyGrid) {
    HomeBox h;
    showPage(h, DIAN_YING_ID);
    ASSERT_TRUE(listedIds(ContentClass::Movie, filterList("戏曲", "全部", "2001", "按更新时间排序")).empty());
    h.press(Key::Down);
    h.press(Key::Enter);
    h.press(Key::Down);
    h.press(Key::Down); // the type row's third line: 冒险, 纪录, 戏曲, ...
    h.press(Key::Right);
    h.press(Key::Right);
    h.press(Key::Enter); // 戏曲
    h.press(Key::Down);
    h.press(Key::Down); // the year row
    for (int i = 0; i < 14; ++i) h.press(Key::Right); // 2001
    h.press(Key::Enter);
    h.runUntilIdle();
    EXPECT_EQ(countLabel(h), "戏曲  全部  2001  按更新时间排序  共0部");
    EXPECT_TRUE(h.frame(FRAME_DIANYING_VIEW)["controls"].empty());

    h.press(Key::Back);
    h.press(Key::Right);
    EXPECT_EQ(h.focusedFrame(), FRAME_DIANYING_MENU) << "an empty grid does not take the focus";
    EXPECT_EQ(h.focusedControl(FRAME_DIANYING_MENU), 1);
    h.press(Key::Down);
    EXPECT_EQ(h.focusedControl(FRAME_DIANYING_MENU), 2);
}
