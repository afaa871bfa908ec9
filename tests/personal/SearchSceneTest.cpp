#include "SearchBox.h"

#include "catalog/ListQuery.h"
#include "service/Request.h"
#include "shell/Definitions.h"

using engine::Key;

namespace {

constexpr int kKeyPad = HomeScene_ChaZhao::kKeyPadFrame;
constexpr int kClassify = HomeScene_ChaZhao::kClassifyFrame;
constexpr int kCenter = HomeScene_ChaZhao::kCenterFrame;

catalog::SearchResult expected(SearchBox& h, const std::string& key, int cls = 0) {
    return catalog::searchByInitials(h.server->catalogue(), key, cls);
}

std::string countsText(const catalog::SearchResult& r, int row) {
    return std::string(classify_find::kNames[static_cast<std::size_t>(row - 1)]) + "(" +
           std::to_string(r.counts[static_cast<std::size_t>(row - 1)]) + ")";
}

std::string address(SearchBox& h, const std::string& key, int cls, int index) {
    return h.server->baseUrl() + "/api/android/search/name?key=" + key + "&class=" + std::to_string(cls) +
           "&index=" + std::to_string(index);
}

} // namespace

// The scene as it opens: the keypad has the keys, nothing is typed or found.
TEST(SearchScene, OpensWithTheKeyPadFocusedAndNothingFound) {
    SearchBox h;
    h.open();
    EXPECT_EQ(h.sceneName(), "HomeScene_ChaZhao");
    EXPECT_EQ(h.request.REQUEST_LAYERID(), "HomeScene_ChaZhao");
    EXPECT_EQ(h.focusedFrame(), kKeyPad);
    EXPECT_TRUE(h.scene.ScriptKeyPad);
    const auto frames = testing_support::mainFrameOf(h.dump())["frames"];
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]["id"], kKeyPad);
    EXPECT_EQ(frames[1]["id"], kClassify);
    EXPECT_EQ(frames[2]["id"], kCenter);
    EXPECT_EQ(h.scene.GetCenterFrame()->GetCtlName(), "查找中心框架");
    EXPECT_EQ(h.caption(), "搜索“ ”结果");
    EXPECT_TRUE(h.shows("Common/Logo.png"));
    EXPECT_FALSE(h.shows("Common/arrows.png"));
    EXPECT_FALSE(h.shows("Common/ClassifySel.png"));
    h.press(Key::Menu);
    EXPECT_TRUE(h.logged("HomeScene_ChaZhao:OnKeyPad KeyType menu"));
}

// The magnifier searches; the counts per kind fill the category box, the first slice
// fills the grid, and the focus moves to the category box.
TEST(SearchScene, ASearchWithResultsShowsCountsAndMovesTheFocusToTheCategoryBox) {
    SearchBox h;
    h.open();
    h.searchFor("S");
    const auto want = expected(h, "S");
    ASSERT_GT(want.matches.size(), 20u) << "the catalogue should answer S in more than one slice";
    EXPECT_EQ(h.caption(), "搜索“S”结果");
    EXPECT_EQ(h.scene.m_szExplore, "S");
    EXPECT_EQ(h.scene.m_szClassID, "0");
    ASSERT_TRUE(h.classify.type);
    for (int row = 1; row <= classify_find::kRows; ++row) {
        const auto& item = (*h.classify.type)[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(item.name + "(" + item.count + ")", countsText(want, row));
    }
    EXPECT_EQ(h.categoryText(), countsText(want, 1));

    const auto tiles = h.tiles();
    ASSERT_EQ(tiles.size(), 20u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const catalog::Title& t = *want.matches[i];
        EXPECT_EQ(tiles[i]["id"], t.id);
        EXPECT_EQ(tiles[i]["name"], t.name);
        EXPECT_EQ(tiles[i]["class"], static_cast<int>(t.cls));
        EXPECT_EQ(tiles[i]["type"], enCtlType_Film);
    }
    EXPECT_EQ(h.focusedFrame(), kClassify);
    EXPECT_TRUE(h.shows("Common/ClassifySel.png"));
    EXPECT_FALSE(h.keypad.Keyboard->isVisible()) << "only one place on the screen shows the focus";
    EXPECT_EQ(h.focusedTile(), -1);

    // Posters arrive under the search's picture prefix.
    h.runUntilIdle();
    EXPECT_TRUE(engine::FileUtils::isFileExist(h.paths.DownPath + "Find_" + std::to_string(want.matches[0]->id) + ".jpg"));

    // Down into the grid; left from its first column to the keypad; up from its top row
    // back to the category box.
    h.press(Key::Down);
    EXPECT_EQ(h.focusedFrame(), kCenter);
    EXPECT_EQ(h.focusedTile(), want.matches[0]->id);
    EXPECT_FALSE(h.shows("Common/ClassifySel.png"));
    EXPECT_FALSE(h.scene.ScriptKeyPad);
    h.press(Key::Up);
    EXPECT_EQ(h.focusedFrame(), kClassify);
    EXPECT_TRUE(h.shows("Common/ClassifySel.png"));
    h.press(Key::Down);
    h.press(Key::Left);
    EXPECT_EQ(h.focusedFrame(), kKeyPad);
    EXPECT_TRUE(h.keypad.Keyboard->isVisible());
    EXPECT_EQ(h.keypad.AtConfirmNum, 12) << "the keypad takes the left key too, from the magnifier";
}

// No results: the counts say so and the focus stays where it was.
TEST(SearchScene, ASearchWithoutResultsUpdatesTheCountsOnly) {
    SearchBox h;
    h.open();
    h.searchFor("QQQQ");
    EXPECT_EQ(h.categoryText(), "全部(0)");
    EXPECT_TRUE(h.tiles().empty());
    EXPECT_EQ(h.focusedFrame(), kKeyPad);
    EXPECT_EQ(h.keypad.AtConfirmNum, search::kMagnifier);
    // The category box can be reached now, but an empty grid does not take the focus.
    h.press(Key::Right);
    h.press(Key::Right);
    EXPECT_EQ(h.focusedFrame(), kClassify);
    h.press(Key::Down);
    EXPECT_EQ(h.focusedFrame(), kClassify);
    EXPECT_TRUE(h.shows("Common/ClassifySel.png"));
}

// The down key on the grid's last row asks for the next slice of the same search; the
// focus goes to the category box, and from there down lands on the first new row.
TEST(SearchScene, DownOnTheLastRowLoadsTheNextSlice) {
    SearchBox h;
    h.open();
    h.searchFor("S");
    const auto want = expected(h, "S");
    h.press(Key::Down); // into the grid
    h.press(Key::Right);
    for (int row = 1; row < 4; ++row) h.press(Key::Down);
    EXPECT_EQ(h.focusedTile(), want.matches[16]->id);
    h.press(Key::Down);
    h.run(0.1);
    EXPECT_TRUE(h.logged("======================"));
    EXPECT_TRUE(h.logged(address(h, "S", 0, 20)));
    ASSERT_EQ(h.tiles().size(), want.matches.size());
    EXPECT_EQ(h.focusedFrame(), kClassify);
    for (const auto& tile : h.tiles()) EXPECT_FALSE(tile["focused"]) << tile["id"];
    h.press(Key::Down);
    EXPECT_EQ(h.focusedFrame(), kCenter);
    EXPECT_EQ(h.focusedTile(), want.matches[21]->id) << "the remembered tile stepped into the first new row";

    // At the very end the next slice is asked for too, and adds nothing.
    for (int i = 0; i < 8 && h.scene.GetCenterFrame()->GetCurCIndex() < 8; ++i) h.press(Key::Down);
    ASSERT_EQ(h.scene.GetCenterFrame()->GetCurCIndex(), 8);
    const int before = h.focusedTile();
    h.press(Key::Down);
    h.run(0.1);
    EXPECT_TRUE(h.logged(address(h, "S", 0, static_cast<int>(want.matches.size()))));
    EXPECT_EQ(h.tiles().size(), want.matches.size());
    EXPECT_EQ(h.focusedFrame(), kCenter);
    EXPECT_EQ(h.focusedTile(), before);
}

// The same slice asked for again within ten minutes comes from the response cache at
// once; the focus still ends on the category box, with nothing else lit.
TEST(SearchScene, ASliceFromTheResponseCacheMovesTheFocusAlike) {
    SearchBox h;
    h.open();
    const auto intoTheNextSlice = [&h] {
        h.press(Key::Down);
        for (int row = 1; row <= 4; ++row) h.press(Key::Down);
        h.run(0.1);
    };
    h.searchFor("S");
    intoTheNextSlice();
    h.press(Key::Left);
    h.goToKey(search::kMagnifier);
    h.press(Key::Enter); // S again: the first slice from the cache too
    ASSERT_EQ(h.tiles().size(), 20u);
    intoTheNextSlice();
    EXPECT_EQ(h.countLogged(address(h, "S", 0, 20)), 2);
    EXPECT_EQ(h.tiles().size(), expected(h, "S").matches.size());
    EXPECT_EQ(h.focusedFrame(), kClassify);
    EXPECT_TRUE(h.scene.ScriptKeyPad);
    EXPECT_TRUE(h.shows("Common/ClassifySel.png"));
    for (const auto& tile : h.tiles()) EXPECT_FALSE(tile["focused"]) << tile["id"];
    h.press(Key::Down);
    EXPECT_EQ(h.focusedFrame(), kCenter);
    EXPECT_EQ(h.focusedTile(), expected(h, "S").matches[20]->id);
}

// Choosing a category starts the same search again from index 0 in that category; the
// box names it with its count.
TEST(SearchScene, ChoosingACategoryReloadsFromTheStart) {
    SearchBox h;
    h.open();
    h.searchFor("S");
    const auto series = expected(h, "S", enCtlClass_DSJ);
    h.press(Key::Enter); // opens the list
    EXPECT_FALSE(h.classify.BtnLock);
    EXPECT_TRUE(h.shows("Common/displayFrame.png"));
    h.press(Key::Down);
    h.press(Key::Down);
    h.press(Key::Enter);
    h.settle();
    EXPECT_TRUE(h.classify.BtnLock);
    EXPECT_FALSE(h.shows("Common/displayFrame.png"));
    EXPECT_TRUE(h.logged(address(h, "S", 2, 0)));
    EXPECT_EQ(h.scene.m_szClassID, "2");
    EXPECT_EQ(h.categoryText(), countsText(expected(h, "S"), 3));
    const auto tiles = h.tiles();
    ASSERT_EQ(tiles.size(), series.matches.size());
    for (const auto& tile : tiles) EXPECT_EQ(tile["class"], enCtlClass_DSJ);

    // The row already chosen reloads too.
    const int asked = h.countLogged(address(h, "S", 2, 0));
    h.press(Key::Enter);
    h.press(Key::Enter);
    h.settle();
    EXPECT_EQ(h.countLogged(address(h, "S", 2, 0)), asked + 1);
    EXPECT_EQ(h.tiles().size(), series.matches.size());

    // Back in the open list closes it without choosing: the box keeps its category, the
    // highlight its row, and later counts still name the category shown.
    h.press(Key::Enter);
    h.press(Key::Down);
    h.press(Key::Back);
    EXPECT_TRUE(h.classify.BtnLock);
    EXPECT_EQ(h.classify.nRecordLocation, 4);
    EXPECT_EQ(h.categoryText(), countsText(expected(h, "S"), 3));
    h.classify.SetItemInfo("9", "9", "9", "9", "9", "9");
    EXPECT_EQ(h.categoryText(), "电视剧(9)");
    h.press(Key::Enter);
    EXPECT_EQ(h.classify.nRecordLocation, 4) << "the list opens where the highlight was left";
    EXPECT_TRUE(h.shows("Common/displayFrame.png"));
}

// A new search from the keypad covers every kind again, and the box says so.
TEST(SearchScene, ANewSearchStartsOverInEveryKind) {
    SearchBox h;
    h.open();
    h.searchFor("S");
    h.press(Key::Enter);
    h.press(Key::Down);
    h.press(Key::Enter); // 电影
    h.settle();
    ASSERT_EQ(h.scene.m_szClassID, "1");
    h.press(Key::Left);
    h.goToKey(10);
    h.press(Key::Enter);
    h.searchFor("X");
    EXPECT_EQ(h.scene.m_szClassID, "0");
    EXPECT_EQ(h.categoryText(), countsText(expected(h, "X"), 1));
    EXPECT_EQ(h.tiles().size(), std::min<std::size_t>(20, expected(h, "X").matches.size()));
    // Opening the list shows the second search's counts.
    h.press(Key::Enter);
    EXPECT_TRUE(h.showsText(countsText(expected(h, "X"), 2)));
}

// Back leaves the scene from anywhere in it, for the settings page of the home scene.
TEST(SearchScene, BackFromAnywhereGoesHome) {
    struct Place {
        const char* name;
        std::vector<Key> keys; // after a search for S, from the category box
    };
    const std::vector<Place> places = {
        {"the category box", {}},
        {"the open list", {Key::Enter}},
        {"the grid", {Key::Down, Key::Right}},
        {"the keypad", {Key::Left}},
        {"the letter pop-up", {Key::Left, Key::Left, Key::Left, Key::Left, Key::Left, Key::Enter}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        SearchBox h;
        h.open();
        h.searchFor("S");
        for (Key k : p.keys) h.press(k);
        h.press(Key::Back);
        ASSERT_NE(h.scenes.last(), nullptr);
        EXPECT_EQ(h.scenes.last()->name, "goHome");
        EXPECT_EQ(h.scenes.last()->page, (PagePosition{SHE_ZHI_ID, 1, SHE_ZHI_ID, 0}));
        // Whatever was open closes.
        EXPECT_EQ(h.keypad.keyPadProID, 0);
        EXPECT_TRUE(h.classify.BtnLock);
    }
}

// Enter on a result opens the detail scene of its class, from a position that leads back
// to the recommend page.
TEST(SearchScene, EnterOnAResultOpensItsDetailScene) {
    SearchBox h;
    h.open();
    h.searchFor("S");
    int movie = 0, series = 0;
    for (const auto& tile : h.tiles()) {
        if (!movie && tile["class"] == enCtlClass_DY) movie = tile["id"];
        if (!series && tile["class"] == enCtlClass_DSJ) series = tile["id"];
    }
    ASSERT_TRUE(movie && series);
    h.press(Key::Down);
    h.scene.GetCenterFrame()->SetSelectCtl(series);
    h.press(Key::Enter);
    ASSERT_NE(h.scenes.last(), nullptr);
    EXPECT_EQ(h.scenes.last()->name, "createSeriesDetail");
    EXPECT_EQ(h.scenes.last()->page, (PagePosition{TUI_JIAN_ID, 1, 1, enCtlClass_DSJ}));
    EXPECT_EQ(h.scenes.last()->video.videoID, series);
    h.settle();
    EXPECT_EQ(h.sceneName(), "DianShiJuScene");

    SearchBox m;
    m.open();
    m.searchFor("S");
    m.press(Key::Down);
    m.scene.GetCenterFrame()->SetSelectCtl(movie);
    m.press(Key::Enter);
    EXPECT_EQ(m.scenes.last()->name, "createMovieDetail");
    EXPECT_EQ(m.scenes.last()->page, (PagePosition{TUI_JIAN_ID, 1, 1, enCtlClass_DY}));
    EXPECT_EQ(m.scenes.last()->video.videoID, movie);
}

// Leaving and coming back shows an empty search: text, results and counts start afresh.
TEST(SearchScene, AFreshSceneForgetsTheLastSearch) {
    SearchBox h;
    h.open();
    h.searchFor("S");
    h.press(Key::Enter);
    h.press(Key::Down);
    h.press(Key::Enter);
    h.settle();
    h.press(Key::Back);
    h.engine.director.replaceScene(h.scene.create());
    h.settle();
    EXPECT_EQ(h.sceneName(), "HomeScene_ChaZhao");
    EXPECT_EQ(h.keypad.Text(), "");
    EXPECT_EQ(h.input(), "");
    EXPECT_EQ(h.caption(), search::kEmptyCaption);
    EXPECT_EQ(h.keypad.AtConfirmNum, 1);
    EXPECT_TRUE(h.tiles().empty());
    EXPECT_FALSE(h.classify.HasItemInfo());
    EXPECT_EQ(h.categoryText(), "");
    EXPECT_EQ(h.classify.nRecordLocation, 1);
    EXPECT_EQ(h.scene.m_szExplore, "");
    EXPECT_EQ(h.scene.m_szClassID, "");
    EXPECT_EQ(h.focusedFrame(), kKeyPad);
    // Before an answer the right key wraps again.
    h.goToKey(3);
    h.press(Key::Right);
    EXPECT_EQ(h.keypad.AtConfirmNum, 4);
}
