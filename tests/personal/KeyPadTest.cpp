#include "SearchBox.h"

using engine::Key;

namespace {

std::string focusPicture(int key) { return "Common/Search/keyboard_2_" + std::to_string(key) + ".png"; }

} // namespace

// Each digit key's pop-up offers its letters around the digit: the arrows pick a letter,
// enter the digit; only keys with four letters answer the down key.
TEST(KeyPad, LetterPopUpPicksByDirection) {
    struct Case {
        int key;
        Key pick;
        const char* typed; // empty: nothing typed and the pop-up stays open
    };
    const Case cases[] = {
        {2, Key::Up, "B"},    {7, Key::Down, "S"},  {5, Key::Down, ""},  {2, Key::Left, "A"},
        {2, Key::Right, "C"}, {2, Key::Enter, "2"}, {9, Key::Down, "Z"}, {8, Key::Up, "U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " then " + engine::keyName(c.pick));
        SearchBox h;
        h.open();
        h.goToKey(c.key);
        h.press(Key::Enter);
        EXPECT_EQ(h.keypad.keyPadProID, 1);
        EXPECT_TRUE(h.shows("Common/Search/keyboard_3_" + std::to_string(c.key) + ".png"));
        h.press(c.pick);
        EXPECT_EQ(h.keypad.Text(), c.typed);
        EXPECT_EQ(h.input(), c.typed);
        EXPECT_EQ(h.keypad.keyPadProID, std::string(c.typed).empty() ? 1 : 0);
        EXPECT_EQ(h.keypad.AtConfirmNum, c.key) << "picking does not move the keypad's focus";
    }
}

// A picked letter lights its arm of the pop-up for a tenth of a second; then the pop-up
// goes. Back closes it at once, and a pop-up opened meanwhile stays up.
TEST(KeyPad, PickedLetterLingersATenthOfASecond) {
    SearchBox h;
    h.open();
    h.goToKey(2);
    h.press(Key::Enter);
    h.press(Key::Up);
    EXPECT_TRUE(h.shows("Common/Search/keyboard_4_2.png"));
    EXPECT_TRUE(h.shows("Common/Search/keyboard_3_2.png"));
    h.run(0.09);
    EXPECT_TRUE(h.shows("Common/Search/keyboard_3_2.png"));
    h.run(0.02);
    EXPECT_FALSE(h.shows("Common/Search/keyboard_3_2.png"));
    EXPECT_FALSE(h.shows("Common/Search/keyboard_4_2.png"));

    // Enter on the digit lights the middle; a second pop-up opened at once is not hidden by
    // the first one's timer.
    h.press(Key::Enter);
    h.press(Key::Enter);
    EXPECT_TRUE(h.shows("Common/Search/keyboard_4_5.png"));
    h.press(Key::Right);
    h.press(Key::Enter);
    h.run(0.2);
    EXPECT_EQ(h.keypad.keyPadProID, 1);
    EXPECT_TRUE(h.shows("Common/Search/keyboard_3_3.png"));
    EXPECT_FALSE(h.shows("Common/Search/keyboard_4_5.png"));

    h.press(Key::Back);
    EXPECT_EQ(h.keypad.keyPadProID, 0);
    EXPECT_FALSE(h.shows("Common/Search/keyboard_3_3.png"));
    EXPECT_EQ(h.keypad.Text(), "B2");
}

// Before any search has an answer the keypad is a ring: right runs through all fourteen
// keys in number order, and the other arrows follow the telephone layout.
TEST(KeyPad, MovesBeforeAnyAnswer) {
    SearchBox h;
    h.open();
    EXPECT_TRUE(h.shows(focusPicture(1)));
    std::vector<int> visited;
    for (int i = 0; i < search::kKeyCount; ++i) {
        h.press(Key::Right);
        visited.push_back(h.keypad.AtConfirmNum);
        EXPECT_TRUE(h.shows(focusPicture(h.keypad.AtConfirmNum)));
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1}));

    struct Move {
        int from;
        Key key;
        int to;
    };
    const Move moves[] = {
        {1, Key::Up, 13},    {2, Key::Up, 13},    {3, Key::Up, 13},     {5, Key::Up, 2},    {12, Key::Up, 9},
        {13, Key::Up, 13},   {14, Key::Up, 14},   {1, Key::Down, 4},    {9, Key::Down, 12}, {10, Key::Down, 10},
        {12, Key::Down, 12}, {13, Key::Down, 1},  {14, Key::Down, 1},   {1, Key::Left, 14}, {4, Key::Left, 3},
        {13, Key::Left, 12}, {14, Key::Left, 13}, {12, Key::Right, 13},
    };
    for (const Move& m : moves) {
        h.goToKey(m.from);
        h.press(m.key);
        EXPECT_EQ(h.keypad.AtConfirmNum, m.to) << m.from << " " << engine::keyName(m.key);
        // The focus picture is the key's own, over the key.
        EXPECT_EQ(h.keypad.Keyboard->imageName(), focusPicture(m.to));
        EXPECT_EQ(h.keypad.Keyboard->position(), search::KeyPosition(m.to));
    }
    EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kKeyPadFrame);
}

// Once a search has been answered, the right-hand keys lead to the category box instead
// of wrapping; the keypad keeps the key it was on.
TEST(KeyPad, RightKeyStopsAtTheRightColumnAfterAnAnswer) {
    SearchBox h;
    h.open();
    h.searchFor("S");
    ASSERT_TRUE(h.classify.HasItemInfo());
    for (int key : {3, 6, 9, 12, 14}) {
        h.press(Key::Left); // the category box hands the focus back to the keypad
        h.goToKey(key);
        h.press(Key::Right);
        EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kClassifyFrame) << key;
        EXPECT_EQ(h.keypad.AtConfirmNum, key);
    }
    h.press(Key::Left);
    for (auto [from, to] : {std::pair{13, 14}, {1, 2}, {11, 12}}) {
        h.goToKey(from);
        h.press(Key::Right);
        EXPECT_EQ(h.keypad.AtConfirmNum, to);
        EXPECT_EQ(h.focusedFrame(), HomeScene_ChaZhao::kKeyPadFrame);
    }
}

// The keys that edit the text, and the magnifier with nothing typed.
TEST(KeyPad, TextKeysAppendDeleteAndClear) {
    SearchBox h;
    h.open();
    h.goToKey(12);
    h.press(Key::Enter); // delete on an empty text
    EXPECT_EQ(h.keypad.Text(), "");
    h.goToKey(13);
    h.press(Key::Enter);
    EXPECT_TRUE(h.logged("放大镜(接口): "));
    EXPECT_EQ(h.caption(), search::kEmptyCaption);
    EXPECT_FALSE(h.classify.HasItemInfo()) << "an empty text searches nothing";

    struct Step {
        int key;
        const char* text;
    };
    const Step steps[] = {{1, "1"}, {11, "10"}, {1, "101"}, {12, "10"}, {10, ""}, {11, "0"}, {14, ""}};
    for (const Step& s : steps) {
        h.goToKey(s.key);
        h.press(Key::Enter);
        EXPECT_EQ(h.keypad.Text(), s.text) << "key " << s.key;
        EXPECT_EQ(h.input(), s.text);
    }
}

// A text longer than the input box holds is searched whole; the box and the caption show
// its end, where the viewer types.
TEST(KeyPad, ALongTextShowsItsEndAndSearchesWhole) {
    SearchBox h;
    h.open();
    std::string text;
    for (int i = 0; i < 40; ++i) text += "XH"[i % 2];
    h.searchFor(text);
    EXPECT_EQ(h.keypad.Text(), text);
    EXPECT_TRUE(h.logged("放大镜(接口): " + text));
    EXPECT_EQ(h.input(), "…" + text.substr(text.size() - 7));
    EXPECT_EQ(h.caption(), "搜索“…" + text.substr(text.size() - 11) + "”结果");
    EXPECT_EQ(h.scene.m_szExplore, text);
    EXPECT_EQ(h.categoryText(), "全部(0)");
}
