#include "CatalogPortal.h"

#include "app/Modules.h"
#include "catalog/ListQuery.h"
#include "shell/Definitions.h"

using engine::Key;

namespace {

// A portal on the home scene that has opened the search scene from the title bar.
struct SearchPortal : CatalogPortal {
    SearchPortal() {
        startToHome();
        openSearch();
    }
    void openSearch() {
        for (int i = 0; i < 8 && focusedControl(FRAME_TITLE_ID) != CHA_ZHAO_ID; ++i) press(Key::Right);
        ASSERT_EQ(focusedControl(FRAME_TITLE_ID), CHA_ZHAO_ID);
        press(Key::Enter);
        portal->runFor(0.05);
        ASSERT_EQ(sceneName(), "HomeScene_ChaZhao");
    }
    search& keypad() { return portal->modules().search; }
    HomeScene_ChaZhao& scene() { return portal->modules().homeScene_ChaZhao; }
    // The keypad's focus to `key` by the left key, which runs round all fourteen keys.
    void goToKey(int key) {
        for (int i = 0; i < search::kKeyCount && keypad().AtConfirmNum != key; ++i) press(Key::Left);
        ASSERT_EQ(keypad().AtConfirmNum, key);
    }
    void pick(int key, Key direction) {
        goToKey(key);
        press(Key::Enter);
        press(direction);
    }
    // Searches for the one letter that `direction` picks on `key`, and moves into the grid.
    void searchIntoGrid(int key, Key direction) {
        pick(key, direction);
        goToKey(search::kMagnifier);
        press(Key::Enter);
        portal->runUntilIdle();
        press(Key::Down);
        ASSERT_EQ(focusedFrame(), HomeScene_ChaZhao::kCenterFrame);
    }
    nlohmann::json tiles() const { return frame(HomeScene_ChaZhao::kCenterFrame)["controls"]; }
    catalog::SearchResult expected(const std::string& key, int cls = 0) const {
        return catalog::searchByInitials(server->catalogue(), key, cls);
    }
    std::string address(const std::string& key, int cls, int index) const {
        return server->baseUrl() + "/api/android/search/name?key=" + key + "&class=" + std::to_string(cls) +
               "&index=" + std::to_string(index);
    }
};

} // namespace

// From the title bar's search tile: typing on the keypad with the remote, searching,
// narrowing to one kind and loading more as the viewer moves down.
TEST(Search, TypeSearchNarrowAndLoadMore) {
    SearchPortal h;
    EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kKeyPadFrame);
    h.pick(2, Key::Up);
    EXPECT_EQ(h.keypad().Text(), "B");
    h.pick(7, Key::Down);
    EXPECT_EQ(h.keypad().Text(), "BS");
    h.pick(5, Key::Down);
    EXPECT_EQ(h.keypad().keyPadProID, 1) << "5 has no fourth letter: the pop-up stays open";
    EXPECT_EQ(h.keypad().Text(), "BS");
    h.press(Key::Left);
    EXPECT_EQ(h.keypad().Text(), "BSJ");

    // Before an answer the right key wraps round the keypad.
    h.goToKey(14);
    h.press(Key::Right);
    EXPECT_EQ(h.keypad().AtConfirmNum, 1);

    h.goToKey(10); // 清空
    h.press(Key::Enter);
    h.pick(7, Key::Down);
    h.goToKey(search::kMagnifier);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    const auto s = h.expected("S");
    EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kClassifyFrame);
    EXPECT_EQ(h.tiles().size(), 20u);
    EXPECT_TRUE(testing_support::showsTextIn(h.dump(), "全部(" + std::to_string(s.counts[0]) + ")"));
    EXPECT_TRUE(testing_support::showsTextIn(h.dump(), "搜索“S”结果"));

    // After the answer the right column leads to the category box and nowhere else.
    h.press(Key::Left);
    h.goToKey(3);
    h.press(Key::Right);
    EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kClassifyFrame);
    EXPECT_EQ(h.keypad().AtConfirmNum, 3);

    // 电视剧: the same text again from index 0 with class 2.
    h.press(Key::Enter);
    h.press(Key::Down);
    h.press(Key::Down);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    EXPECT_TRUE(h.logged(h.address("S", 2, 0)));
    const auto series = h.expected("S", enCtlClass_DSJ);
    ASSERT_EQ(h.tiles().size(), series.matches.size());
    for (const auto& tile : h.tiles()) EXPECT_EQ(tile["class"], enCtlClass_DSJ);

    // Back to every kind, down into the grid and down its rows: the last row asks for the
    // next slice.
    h.press(Key::Enter);
    h.press(Key::Up);
    h.press(Key::Up);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    h.press(Key::Down);
    EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kCenterFrame);
    for (int row = 1; row <= 4; ++row) h.press(Key::Down);
    h.portal->runUntilIdle();
    EXPECT_TRUE(h.logged(h.address("S", 0, 20)));
    EXPECT_EQ(h.tiles().size(), s.matches.size());
    EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kClassifyFrame);
}

// Back leaves for the home scene (the settings page, once the portal has one); the search
// scene opened again has forgotten the last search.
TEST(Search, BackGoesHomeAndTheNextSearchStartsAfresh) {
    SearchPortal h;
    h.searchIntoGrid(9, Key::Up);
    h.press(Key::Back);
    h.portal->runFor(0.05);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["id"], FRAME_TITLE_ID);
    if (h.portal->modules().homeScene.clientName == "SheZhi") {
        EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), SHE_ZHI_ID);
    }

    h.openSearch();
    EXPECT_EQ(h.keypad().Text(), "");
    EXPECT_EQ(h.keypad().AtConfirmNum, 1);
    EXPECT_TRUE(h.tiles().empty());
    EXPECT_FALSE(h.portal->modules().classify_find.HasItemInfo());
    EXPECT_TRUE(testing_support::showsTextIn(h.dump(), "搜索“ ”结果"));
    EXPECT_FALSE(testing_support::showsTextIn(h.dump(), "全部(" + std::to_string(h.expected("X").counts[0]) + ")"));
}

// A result opens its detail scene, whose way back leads to the recommend page.
TEST(Search, AResultsWayBackLeadsToTheRecommendPage) {
    SearchPortal h;
    h.searchIntoGrid(7, Key::Down);
    const auto tiles = h.tiles();
    ASSERT_FALSE(tiles.empty());
    const int ctlClass = tiles[0]["class"];
    h.press(Key::Enter);
    h.portal->runFor(0.05);
    if (h.sceneName() == "HomeScene_ChaZhao") {
        // A portal without detail scenes stays, and the detail scene's way back is taken
        // with the position the search scene hands it.
        EXPECT_TRUE(h.logged("HomeScene_ChaZhao: no detail scene for class " + std::to_string(ctlClass)));
        h.portal->goHome(PagePosition{TUI_JIAN_ID, 1, 1, ctlClass});
    } else {
        h.press(Key::Back);
    }
    h.portal->runFor(0.05);
    h.portal->runUntilIdle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.portal->modules().homeScene.clientName, "TuiJian");
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], TUI_JIAN_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), TUI_JIAN_ID);
}
