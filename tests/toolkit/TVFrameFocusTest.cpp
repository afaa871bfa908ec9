#include "KeyPress.h"
#include "ToolkitFixture.h"
#include "toolkit/LayoutBuild.h"

namespace toolkit_testing {
namespace {

// One key of a sequence and everything it must leave behind.
struct Step {
    char key;
    bool handled;
    int current; // id of the current control
    int row, column;
    Events events;
};

class FrameFocusTest : public ToolkitTest {
protected:
    void Play(TVFrame& frame, const std::vector<Step>& steps) {
        int n = 0;
        for (const auto& s : steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++n << " key " << s.key);
            EXPECT_EQ(Press(frame, s.key), s.handled);
            EXPECT_EQ(CurrentId(frame), s.current);
            EXPECT_EQ(frame.GetCurCIndex(), s.row);
            EXPECT_EQ(frame.GetCurVIndex(), s.column);
            EXPECT_EQ(log.take(), s.events);
            // Exactly the current control shows the focus look, if its type has one.
            for (const auto& ctl : frame.GetChildList())
                EXPECT_EQ(ctl->GetSelect(), ctl == frame.GetSelCtl() && isFocusableCtlType(ctl->GetCtlType()))
                    << "control " << ctl->GetCtlID();
        }
    }
};

TEST_F(FrameFocusTest, FiveColumnGridOfSevenTilesKeepsTheLoweredColumnAndNeverWraps) {
    auto frame = Grid(10, enFrameType_Normal, {500, 200}, {100, 100}, 7);
    frame->SetEndCallBack(log.endCallback(10));
    frame->SetSelect(true);
    EXPECT_EQ(log.take(), (Events{FrameEv(10, 0, 1)}));
    Play(*frame, {
                     {'R', true, 2, 1, 2, {FrameEv(10, 4, 2)}},
                     {'R', true, 3, 1, 3, {FrameEv(10, 4, 3)}},
                     {'R', true, 4, 1, 4, {FrameEv(10, 4, 4)}},
                     {'D', true, 7, 2, 2, {FrameEv(10, 2, 7)}}, // the column is lowered to the short row
                     {'U', true, 2, 1, 2, {FrameEv(10, 1, 2)}}, // ... and stays lowered on the way back
                     {'U', false, 2, 1, 2, {}},
                     {'L', true, 1, 1, 1, {FrameEv(10, 3, 1)}},
                     {'L', false, 1, 1, 1, {}},
                     {'D', true, 6, 2, 1, {FrameEv(10, 2, 6)}},
                     {'D', false, 6, 2, 1, {EndEv(10)}}, // the last row asks for more, and only that
                     {'R', true, 7, 2, 2, {FrameEv(10, 4, 7)}},
                     {'R', false, 7, 2, 2, {}},
                     {'E', false, 7, 2, 2, {FrameEv(10, 5, 7)}},
                     {'B', false, 7, 2, 2, {FrameEv(10, 6, 7)}},
                 });
}

TEST_F(FrameFocusTest, EmptyRowsAreCrossedButAGapInARowStopsTheFocus) {
    auto frame = Frame(20);
    frame->AddCtl(Tile(1, enCtlType_Free, 1, 1));
    frame->AddCtl(Tile(2, enCtlType_Free, 1, 3));
    frame->AddCtl(Tile(3, enCtlType_Free, 3, 1));
    frame->SetEndCallBack(log.endCallback(20));
    frame->SetSelect(true);
    log.take();
    Play(*frame, {
                     {'R', false, 1, 1, 1, {}}, // column 2 is empty: no jump to column 3
                     {'D', true, 3, 3, 1, {FrameEv(20, 2, 3)}}, // row 2 is empty and passed over
                     {'D', false, 3, 3, 1, {}}, // a Free frame has no end event
                     {'U', true, 1, 1, 1, {FrameEv(20, 1, 1)}},
                 });
}

TEST_F(FrameFocusTest, ATileCoveringTwoRowsIsLeftSidewaysOnTheRowItWasEnteredBy) {
    auto frame = Frame(30);
    frame->AddCtl(Tile(1, enCtlType_Film, 1, 1, 2, 1)); // A: rows 1 and 2
    frame->AddCtl(Tile(2, enCtlType_Film, 1, 2)); // B
    frame->AddCtl(Tile(3, enCtlType_Film, 2, 2)); // C
    frame->SetSelect(true);
    log.take();
    Play(*frame, {
                     {'R', true, 2, 1, 2, {FrameEv(30, 4, 2)}},
                     {'D', true, 3, 2, 2, {FrameEv(30, 2, 3)}},
                     {'L', true, 1, 2, 1, {FrameEv(30, 3, 1)}}, // row stays 2
                     {'R', true, 3, 2, 2, {FrameEv(30, 4, 3)}}, // back to C, not B
                     {'U', true, 2, 1, 2, {FrameEv(30, 1, 2)}},
                     {'L', true, 1, 1, 1, {FrameEv(30, 3, 1)}},
                     {'D', false, 1, 1, 1, {}}, // A already covers row 2; nothing below it
                 });
}

TEST_F(FrameFocusTest, FirstChildOfAnyTypeBecomesCurrentWhenTheFrameTakesTheFocus) {
    auto frame = Frame(40);
    frame->AddCtl(Tile(5, enCtlType_Img, 0, 0, 0, 0));
    frame->AddCtl(Tile(6, enCtlType_Film, 1, 1));
    frame->SetSelect(true);
    EXPECT_EQ(CurrentId(*frame), 5);
    EXPECT_FALSE(frame->GetSelCtl()->GetSelect()); // an Img control has no focus look
    EXPECT_EQ(log.take(), (Events{FrameEv(40, 0, 5)}));
    // Without a grid place the current row is 0: the right key must not read row 0 of the
    // per-row table, and no key finds a way out of the placeless control.
    Play(*frame, {
                     {'R', false, 5, 0, 0, {}},
                     {'L', false, 5, 0, 0, {}},
                     {'U', false, 5, 0, 0, {}},
                 });
    frame->SetSelect(false);
    EXPECT_EQ(log.take(), (Events{FrameEv(40, 0, 5)}));
    EXPECT_FALSE(frame->GetSelect());
}

TEST_F(FrameFocusTest, KeysWithoutACurrentControlOrWithoutChildrenSendNothing) {
    auto empty = Grid(50, enFrameType_Normal, {500, 200}, {100, 100}, 0);
    empty->SetEndCallBack(log.endCallback(50));
    auto unfocused = Grid(51, enFrameType_Normal, {500, 200}, {100, 100}, 3);
    unfocused->SetEndCallBack(log.endCallback(51));
    for (char key : std::string("UDLR")) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Press(*empty, key));
        EXPECT_FALSE(Press(*unfocused, key));
        EXPECT_EQ(log.take(), Events{});
    }
    EXPECT_FALSE(Press(*empty, 'E'));
    EXPECT_FALSE(Press(*empty, 'B'));
    empty->SetSelect(true);
    EXPECT_TRUE(empty->GetSelect());
    EXPECT_EQ(log.take(), Events{});
    // Enter and back without a current control still reach the page, with control id -1.
    EXPECT_FALSE(Press(*unfocused, 'E'));
    EXPECT_FALSE(Press(*unfocused, 'B'));
    EXPECT_EQ(log.take(), (Events{FrameEv(51, 5, -1), FrameEv(51, 6, -1)}));
}

TEST_F(FrameFocusTest, ScriptFrameAnswersEveryKeyWithControlOneAndKeepsTheFocus) {
    auto frame = CreateScriptFrame(engine, 60, log.frameCallback(60), 2, 1, 1, 1);
    ASSERT_EQ(frame->GetCtlCount(), 1);
    EXPECT_EQ(frame->GetChildList()[0]->GetCtlType(), enCtlType_Img); // the filler is decoration
    frame->SetSelect(true);
    log.take();
    for (auto [key, type] : {std::pair{'U', 1}, {'D', 2}, {'L', 3}, {'R', 4}, {'E', 5}, {'B', 6}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Press(*frame, key));
        EXPECT_EQ(log.take(), (Events{FrameEv(60, type, 1)}));
    }
    EXPECT_FALSE(frame->SetSelectCtl(1));
}

TEST_F(FrameFocusTest, SetSelectCtlMovesTheRememberedControlWithoutEvents) {
    auto frame = Grid(70, enFrameType_Normal, {300, 200}, {100, 100}, 5);
    auto free = Frame(71);
    free->AddCtl(Tile(1, enCtlType_Film, 1, 1));
    free->AddCtl(Tile(2, enCtlType_Img, 1, 2));
    free->AddCtl(Tile(3, enCtlType_Film, 1, 3));

    EXPECT_TRUE(frame->SetSelectCtl(5));
    EXPECT_EQ(CurrentId(*frame), 5);
    EXPECT_EQ(frame->GetCurCIndex(), 2);
    EXPECT_EQ(frame->GetCurVIndex(), 2);
    EXPECT_TRUE(frame->GetCtl(5)->GetSelect()); // shown at once, though the frame has no focus
    EXPECT_FALSE(frame->GetSelect());

    EXPECT_TRUE(frame->SetSelectCtl("2")); // as pages pass ids read from replies
    EXPECT_EQ(CurrentId(*frame), 2);
    EXPECT_FALSE(frame->GetCtl(5)->GetSelect());
    for (const char* refused : {"", "x", "2x", " 2", "99999999999", "+-1"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(frame->SetSelectCtl(std::string(refused)));
        EXPECT_EQ(CurrentId(*frame), 2); // not read as 0, which would clear the focus
    }
    EXPECT_FALSE(frame->SetSelectCtl(42)); // no such child
    EXPECT_EQ(CurrentId(*frame), 2);

    EXPECT_TRUE(frame->SetSelectCtl(std::string("0")));
    EXPECT_EQ(frame->GetSelCtl(), nullptr);
    EXPECT_FALSE(frame->GetCtl(2)->GetSelect());

    EXPECT_FALSE(free->SetSelectCtl(2)); // an Img control cannot take the focus
    EXPECT_NE(free->GetCtl(2), nullptr); // though GetCtl finds it
    EXPECT_TRUE(free->SetSelectCtl(3));
    EXPECT_EQ(log.take(), Events{});
}

TEST_F(FrameFocusTest, TheChosenControlIsIndependentOfTheFocus) {
    auto frame = Frame(80);
    frame->AddCtl(Tile(1, enCtlType_Title, 1, 1));
    frame->AddCtl(Tile(2, enCtlType_Title, 1, 2));
    frame->AddCtl(Tile(3, enCtlType_Img, 1, 3));
    frame->SetSelect(true);
    EXPECT_TRUE(frame->SetCheckCtl(2));
    EXPECT_TRUE(frame->GetCtl(2)->GetCheck());
    EXPECT_TRUE(Press(*frame, 'R'));
    EXPECT_TRUE(Press(*frame, 'L'));
    EXPECT_EQ(frame->GetCheckCtl(), frame->GetCtl(2));
    EXPECT_TRUE(frame->GetCtl(2)->GetCheck());
    EXPECT_TRUE(frame->SetCheckCtl(1));
    EXPECT_FALSE(frame->GetCtl(2)->GetCheck());
    EXPECT_FALSE(frame->SetCheckCtl(3));
    EXPECT_FALSE(frame->SetCheckCtl(7));
    EXPECT_EQ(frame->GetCheckCtl(), frame->GetCtl(1));
    EXPECT_TRUE(frame->SetCheckCtl(-1));
    EXPECT_EQ(frame->GetCheckCtl(), nullptr);
    EXPECT_FALSE(frame->GetCtl(1)->GetCheck());
}

TEST_F(FrameFocusTest, FrameTypeAcceptsDecimalTextAndRefusesOtherText) {
    auto frame = Frame(90);
    EXPECT_TRUE(frame->SetCtlType(std::string("2")));
    EXPECT_EQ(frame->GetCtlType(), enFrameType_Normal);
    EXPECT_FALSE(frame->SetCtlType(std::string("Normal")));
    EXPECT_FALSE(frame->SetCtlType(std::string("")));
    EXPECT_EQ(frame->GetCtlType(), enFrameType_Normal);
}

} // namespace
} // namespace toolkit_testing
