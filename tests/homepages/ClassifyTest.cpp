#include "PersonalPagesBox.h"

using engine::Key;

namespace {

// Two of every kind in the history, the variety shows newest.
struct ListBox : PersonalPagesBox {
    ListBox() {
        for (int classNumber = 2; classNumber <= 6; ++classNumber)
            for (int i = 1; i <= 2; ++i) record(play::kHistory, classNumber, classNumber * 100 + i);
        record(play::kFavourite, 2, 201);
        showPage(GE_REN_ID);
        pressAll({Key::Down, Key::Right, Key::Up}); // through the grid onto the category list
    }
    bool open() const { return !list.BtnLock; }
    bool rowsShown() const { return list.m_pRowBG[0]->isVisible() && list.displayFrame->isVisible(); }
    float highlightY() const { return list.displayFrame->position().y; }
    float rowY(int row) const { return list.m_pRowBG[static_cast<std::size_t>(row - 1)]->position().y; }
};

TEST(Classify, TheListOpensMovesBetweenItsSixRowsAndClosesWithoutAChoiceOnBack) {
    ListBox b;
    ASSERT_EQ(b.focusedFrame(), FRAME_GE_REN_SHAIXUAN);
    ASSERT_TRUE(b.homeScene.ScriptKeyPad);
    EXPECT_TRUE(b.list.ClassifySel->isVisible());
    EXPECT_FALSE(b.rowsShown());
    const std::vector<int> grid = b.tiles();

    b.press(Key::Enter);
    EXPECT_TRUE(b.open());
    EXPECT_TRUE(b.rowsShown());
    EXPECT_FALSE(b.list.ClassifySel->isVisible());
    EXPECT_TRUE(b.showsText("全部(10)"));
    EXPECT_TRUE(b.showsText("直播(2)"));
    // Up on row 1 and down on row 6 change nothing; the highlight follows the row, 39 apart.
    b.press(Key::Up);
    EXPECT_EQ(b.list.nRecordLocation, 1);
    EXPECT_FLOAT_EQ(b.highlightY(), b.rowY(1));
    for (int i = 0; i < 7; ++i) b.press(Key::Down);
    EXPECT_EQ(b.list.nRecordLocation, 6);
    EXPECT_FLOAT_EQ(b.highlightY(), b.rowY(6));
    EXPECT_FLOAT_EQ(b.rowY(1) - b.rowY(6), 5 * classify::kRowStep);
    // Left and right never leave the widget.
    b.pressAll({Key::Left, Key::Right});
    EXPECT_TRUE(b.open());
    EXPECT_EQ(b.focusedFrame(), FRAME_GE_REN_SHAIXUAN);

    b.pressAll({Key::Up, Key::Up, Key::Up, Key::Back}); // 电视剧, then back
    EXPECT_FALSE(b.open());
    EXPECT_FALSE(b.rowsShown());
    EXPECT_TRUE(b.list.ClassifySel->isVisible());
    EXPECT_EQ(b.tiles(), grid);
    EXPECT_EQ(b.list.Content->string(), "全部(10)");
    b.press(Key::Enter);
    EXPECT_EQ(b.list.nRecordLocation, 3);
    EXPECT_FLOAT_EQ(b.highlightY(), b.rowY(3));
}

TEST(Classify, EnterChoosesTheKindAndTheButtonReadsIt) {
    ListBox b;
    b.pressAll({Key::Enter, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}); // 综艺
    EXPECT_FALSE(b.open());
    EXPECT_TRUE(b.list.ClassifySel->isVisible());
    EXPECT_EQ(b.list.Content->string(), "综艺(2)");
    EXPECT_EQ(b.tiles(), (std::vector<int>{502, 501}));
    const auto grid = b.frame(FRAME_GE_REN_CENTER);
    for (const auto& tile : grid["controls"]) EXPECT_EQ(tile["class"], enCtlClass_ZY);

    // Another list: the button reads that list's total, the open list keeps the row.
    b.pressAll({Key::Down, Key::Left, Key::Down});
    ASSERT_EQ(b.focusedControl(FRAME_GE_REN_MENU), 2);
    EXPECT_EQ(b.list.Content->string(), "全部(1)");
    EXPECT_EQ(b.tiles(), (std::vector<int>{201}));
    b.pressAll({Key::Right, Key::Up, Key::Enter});
    ASSERT_TRUE(b.open());
    EXPECT_EQ(b.list.nRecordLocation, 5);
}

TEST(Classify, UpWithTheListClosedGivesTheFocusBackToThePersonalTile) {
    ListBox b;
    b.press(Key::Up);
    EXPECT_EQ(b.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(b.focusedControl(FRAME_TITLE_ID), GE_REN_ID);
    EXPECT_FALSE(b.homeScene.ScriptKeyPad);
    EXPECT_FALSE(b.list.ClassifySel->isVisible());
    EXPECT_EQ(b.homeScene.clientName, "GeRen");
    // Back on the list, the keys are the list's again.
    b.pressAll({Key::Down, Key::Right, Key::Up});
    EXPECT_TRUE(b.homeScene.ScriptKeyPad);
    EXPECT_TRUE(b.list.ClassifySel->isVisible());
}

} // namespace
