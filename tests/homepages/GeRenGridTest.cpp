#include "PersonalPagesBox.h"

using engine::Key;

namespace {

// 25 movies in the history, ids 101 (oldest) to 125 (newest).
void twentyFiveMovies(PersonalPagesBox& b) {
    for (int id = 101; id <= 125; ++id) b.record(play::kHistory, 2, id);
}

std::vector<int> idsFrom(int newest, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(newest - i);
    return ids;
}

TEST(GeRenGrid, TwentyFiveEntriesArePagedTenTenFiveByTheDownKey) {
    PersonalPagesBox b;
    twentyFiveMovies(b);
    b.showPage(GE_REN_ID);
    EXPECT_EQ(b.tiles(), idsFrom(125, 10)) << "newest first, ten at a time";
    b.pressAll({Key::Down, Key::Right});
    ASSERT_EQ(b.focusedFrame(), FRAME_GE_REN_CENTER);
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 125);

    struct Step {
        int tiles;
        int focused; // the tile of the first column of the row the focus is on
    } steps[] = {{10, 120}, {20, 115}, {20, 110}, {25, 105}, {25, 105}};
    for (const auto& step : steps) {
        b.press(Key::Down);
        EXPECT_EQ(b.tiles(), idsFrom(125, step.tiles));
        EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), step.focused);
    }
    EXPECT_EQ(b.geRen.nBegin, 30) << "the empty batch was asked for too";
}

// A batch whose records all fall into the row the focus is on, or are filtered out,
// asks for the next one at once, until one adds a row.
TEST(GeRenGrid, BatchesThatAddNoRowAreFollowedByTheNextOne) {
    PersonalPagesBox b;
    // Newest first: 3 series, then 20 movies, then 4 series.
    for (int id = 201; id <= 204; ++id) b.record(play::kSubscription, 3, id);
    for (int id = 101; id <= 120; ++id) b.record(play::kSubscription, 2, id);
    for (int id = 205; id <= 207; ++id) b.record(play::kSubscription, 3, id);
    b.showPage(GE_REN_ID);
    b.pressAll({Key::Down, Key::Down, Key::Down}); // the 订阅 button
    ASSERT_EQ(b.list.classType, "subscri");
    b.pressAll({Key::Right, Key::Up}); // through the grid onto the category list
    ASSERT_EQ(b.focusedFrame(), FRAME_GE_REN_SHAIXUAN);
    b.pressAll({Key::Enter, Key::Down, Key::Down, Key::Enter}); // 电视剧
    EXPECT_EQ(b.tiles(), (std::vector<int>{207, 206, 205}));
    b.press(Key::Down);
    ASSERT_EQ(b.focusedFrame(), FRAME_GE_REN_CENTER);
    // Down on the only row reads the next batch (all movies) and the one after, whose
    // four series make a second row.
    b.press(Key::Down);
    EXPECT_EQ(b.tiles(), (std::vector<int>{207, 206, 205, 204, 203, 202, 201}));
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 202);
    EXPECT_EQ(b.geRen.nBegin, 20);
}

// The grid's focus reaches 32 rows; reading on would pile up tiles nobody can reach.
TEST(GeRenGrid, PagingStopsAtTheLastRowTheGridCanFocus) {
    PersonalPagesBox b;
    for (int id = 1000; id < 1200; ++id) b.record(play::kHistory, 2, id);
    b.showPage(GE_REN_ID);
    b.pressAll({Key::Down, Key::Right});
    for (int i = 0; i < 40; ++i) b.press(Key::Down);
    EXPECT_EQ(b.tiles().size(), 160u);
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 1199 - 155);
    EXPECT_EQ(b.geRen.nBegin, 150);
}

TEST(GeRenGrid, TheMenuSwitchesTheListAsTheFocusMovesOntoAButton) {
    PersonalPagesBox b;
    b.record(play::kHistory, 2, 101);
    b.record(play::kHistory, 3, 201);
    b.record(play::kFavourite, 4, 301);
    b.record(play::kSubscription, 5, 401);
    b.record(play::kSubscription, 3, 202);
    b.showPage(GE_REN_ID);
    EXPECT_EQ(b.tiles(), (std::vector<int>{201, 101}));

    // Onto the menu from the title bar: the list stays.
    b.press(Key::Down);
    ASSERT_EQ(b.focusedFrame(), FRAME_GE_REN_MENU);
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_MENU), 1);
    EXPECT_EQ(b.tiles(), (std::vector<int>{201, 101}));

    struct Step {
        Key key;
        const char* type;
        const char* title;
        std::vector<int> tiles;
        const char* button;
    } steps[] = {
        {Key::Down, "favorit", "收藏", {301}, "全部(1)"},
        {Key::Down, "subscri", "订阅", {202, 401}, "全部(2)"},
        {Key::Up, "favorit", "收藏", {301}, "全部(1)"},
        {Key::Up, "history", "历史记录", {201, 101}, "全部(2)"},
    };
    for (const auto& s : steps) {
        b.press(s.key);
        EXPECT_EQ(b.list.classType, s.type);
        EXPECT_EQ(b.list.pHistory->string(), s.title);
        EXPECT_EQ(b.tiles(), s.tiles) << s.title;
        EXPECT_EQ(b.list.Content->string(), s.button) << s.title;
        EXPECT_TRUE(b.showsText(s.title));
    }
}

TEST(GeRenGrid, CountsPerKindComeFromTheCountQuery) {
    PersonalPagesBox b;
    b.record(play::kFavourite, 2, 101);
    b.record(play::kFavourite, 2, 102);
    b.record(play::kFavourite, 3, 201);
    b.record(play::kFavourite, 6, 501);
    b.record(play::kFavourite, 6, 502);
    b.record(play::kFavourite, 6, 503);
    b.record(play::kHistory, 4, 301); // another list
    b.geRen.setClassInfo("favorit");
    const std::vector<std::pair<std::string, int>> expected = {{"全部", 6}, {"电影", 2}, {"电视剧", 1},
                                                               {"动漫", 0}, {"综艺", 0}, {"直播", 3}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(b.list.type[i].name, expected[i].first);
        EXPECT_EQ(b.list.type[i].count, expected[i].second) << expected[i].first;
    }
    b.showPage(GE_REN_ID);
    b.pressAll({Key::Down, Key::Down, Key::Right, Key::Up, Key::Enter}); // the favourites' category list, open
    EXPECT_TRUE(b.showsText("直播(3)"));
    EXPECT_TRUE(b.showsText("动漫(0)"));
    EXPECT_TRUE(b.showsText("全部(6)"));
}

TEST(GeRenGrid, AFilterWithNothingAmongTheNewestTenEmptiesTheGridAndDownBringsBackTheHistory) {
    PersonalPagesBox b;
    b.record(play::kHistory, 2, 101); // the only movie, older than the ten series
    for (int id = 201; id <= 210; ++id) b.record(play::kHistory, 3, id);
    b.showPage(GE_REN_ID);
    b.pressAll({Key::Down, Key::Right, Key::Up});
    ASSERT_EQ(b.focusedFrame(), FRAME_GE_REN_SHAIXUAN);
    EXPECT_TRUE(b.list.ClassifySel->isVisible());
    b.pressAll({Key::Enter, Key::Down, Key::Enter}); // 电影
    EXPECT_EQ(b.geRen.nClass, 2);
    EXPECT_TRUE(b.tiles().empty());
    EXPECT_EQ(b.list.Content->string(), "电影(1)");

    b.press(Key::Down);
    EXPECT_EQ(b.tiles(), idsFrom(210, 10));
    EXPECT_EQ(b.geRen.nClass, 1);
    EXPECT_EQ(b.list.Content->string(), "全部(11)");
    // The focus stays on the category list, which still takes the keys and shows it.
    EXPECT_EQ(b.focusedFrame(), FRAME_GE_REN_SHAIXUAN);
    EXPECT_TRUE(b.homeScene.ScriptKeyPad);
    EXPECT_TRUE(b.list.ClassifySel->isVisible());
    // Now that the grid has tiles, down goes into it and ends the widget mode.
    b.press(Key::Down);
    EXPECT_EQ(b.focusedFrame(), FRAME_GE_REN_CENTER);
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 210);
    EXPECT_FALSE(b.homeScene.ScriptKeyPad);
}

// A list without entries says so in one line in the grid's place, which is no tile and takes
// no focus; it goes as soon as entries come, and comes back for the next empty list.
TEST(GeRenGrid, AnEmptyListSaysSoInTheGridsPlace) {
    PersonalPagesBox b;
    b.record(play::kFavourite, 2, 101);
    b.showPage(GE_REN_ID);
    ASSERT_TRUE(b.tiles().empty());
    const nlohmann::json rect = testing_support::labelRectIn(b.dump(), HomeScene_GeRen::kNoRecords);
    ASSERT_TRUE(rect.is_array()) << "the empty history says so";
    // Centred on the grid's area, (400, 40) and 1330 x 800.
    EXPECT_NEAR(rect[0].get<double>() + rect[2].get<double>() / 2, 400 + 1330 / 2, 1);
    EXPECT_NEAR(rect[1].get<double>() + rect[3].get<double>() / 2, 40 + 800 / 2, 1);

    b.pressAll({Key::Down, Key::Right}); // the menu, then the empty grid
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), -1);
    EXPECT_TRUE(b.frame(FRAME_GE_REN_CENTER)["controls"].empty());
    b.pressAll({Key::Left, Key::Down}); // 收藏
    EXPECT_EQ(b.tiles(), std::vector<int>{101});
    EXPECT_FALSE(b.showsText(HomeScene_GeRen::kNoRecords));
    b.press(Key::Down); // 订阅: none
    EXPECT_TRUE(b.showsText(HomeScene_GeRen::kNoRecords));
    b.press(Key::Up);
    EXPECT_FALSE(b.showsText(HomeScene_GeRen::kNoRecords));

    // Another page leaves no trace of it.
    b.pressAll({Key::Up, Key::Up, Key::Right});
    ASSERT_EQ(b.homeScene.clientName, "TuiJian");
    EXPECT_FALSE(b.showsText(HomeScene_GeRen::kNoRecords));
}

TEST(GeRenGrid, AKindChosenForTheSubscriptionsFiltersThemAndPagingReadsFurtherSubscriptions) {
    PersonalPagesBox b;
    for (int id = 401; id <= 412; ++id) b.record(play::kSubscription, 5, id);
    for (int id = 201; id <= 205; ++id) b.record(play::kSubscription, 3, id);
    b.record(play::kHistory, 5, 499);
    b.showPage(GE_REN_ID);
    b.pressAll({Key::Down, Key::Down, Key::Down, Key::Right, Key::Up});
    ASSERT_EQ(b.list.classType, "subscri");
    b.pressAll({Key::Enter, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}); // 综艺
    EXPECT_EQ(b.list.Content->string(), "综艺(12)");
    EXPECT_EQ(b.tiles(), idsFrom(412, 5)) << "five of the ten newest subscriptions are variety shows";
    b.pressAll({Key::Down, Key::Down});
    EXPECT_EQ(b.tiles(), idsFrom(412, 12));
    EXPECT_EQ(b.focusedControl(FRAME_GE_REN_CENTER), 407);
}

} // namespace
