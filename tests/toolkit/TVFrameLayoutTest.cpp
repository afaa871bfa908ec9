#include <set>

#include "KeyPress.h"
#include "ToolkitFixture.h"

namespace toolkit_testing {
namespace {

class FrameLayoutTest : public ToolkitTest {
protected:
    static engine::Vec2 Pos(const TVFrame& frame, int id) { return frame.GetCtl(id)->GetCtlPos(); }
    static engine::Vec2 Drawn(const TVFrame& frame, int id) { return frame.GetCtl(id)->GetLayer()->position(); }
};

TEST_F(FrameLayoutTest, NormalGridFillsRowsTopDownAndScrollsByWholeRows) {
    auto frame = Grid(1, enFrameType_Normal, {1330, 800}, {266, 400}, 20);
    EXPECT_EQ(frame->GetLayer()->clipSize(), (engine::Size{1350, 820}));
    EXPECT_EQ(frame->GetCroVerCnt(), (TVFrame::CroVer{4, 5}));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Pos(*frame, i), (engine::Vec2{266.0f * (i - 1), 400})) << i;
    EXPECT_EQ(Pos(*frame, 6), (engine::Vec2{0, 0}));
    EXPECT_EQ(Pos(*frame, 11), (engine::Vec2{0, -400}));
    EXPECT_EQ(frame->GetCtl(11)->GetIndexInfo(), (TVCtlBase::IndexInfo{3, 1, 1, 1}));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(frame->GetMaxVerIndexInCro(r), 5);
    EXPECT_EQ(frame->GetMaxVerIndexInCro(5), 0);

    frame->SetSelect(true);
    EXPECT_TRUE(Press(*frame, 'D'));
    EXPECT_EQ(Pos(*frame, 1), (engine::Vec2{0, 400})); // row 2 is inside already
    EXPECT_TRUE(Press(*frame, 'D'));
    EXPECT_EQ(Pos(*frame, 11), (engine::Vec2{0, 0})); // every stored place moves up by 400 at once
    EXPECT_EQ(Pos(*frame, 1), (engine::Vec2{0, 800}));
    headless.run(0.05);
    EXPECT_GT(Drawn(*frame, 11).y, -400); // the layers glide there
    EXPECT_LT(Drawn(*frame, 11).y, 0);
    EXPECT_TRUE(Press(*frame, 'D')); // a second scroll overtakes the first
    headless.run(0.1);
    for (const auto& ctl : frame->GetChildList())
        EXPECT_EQ(ctl->GetLayer()->position(), ctl->GetCtlPos()) << ctl->GetCtlID();
    EXPECT_EQ(Pos(*frame, 16), (engine::Vec2{0, 0}));

    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Press(*frame, 'U'));
    headless.run(0.1);
    EXPECT_EQ(Pos(*frame, 1), (engine::Vec2{0, 400})); // flush with the top edge again
    EXPECT_EQ(Drawn(*frame, 1), (engine::Vec2{0, 400}));
}

TEST_F(FrameLayoutTest, ColumnsAreAsManyAsFitAndChildrenAddedAfterScrollingContinueTheGrid) {
    auto frame = Grid(1, enFrameType_Normal, {1000, 300}, {300, 150}, 4);
    EXPECT_EQ(Pos(*frame, 4), (engine::Vec2{0, 0}));
    EXPECT_EQ(frame->GetCtl(4)->GetIndexInfo(), (TVCtlBase::IndexInfo{2, 1, 1, 1}));
    EXPECT_EQ(frame->GetCroVerCnt(), (TVFrame::CroVer{2, 3}));
    frame->SetSelect(true);
    EXPECT_TRUE(frame->SetSelectCtl(4));
    auto more = CreateTVCtlBase(engine);
    more->SetCtlID(5);
    frame->AddCtl(more);
    EXPECT_TRUE(frame->SetSelectCtl(5)); // row 2 is inside: nothing moves
    auto sixth = CreateTVCtlBase(engine);
    sixth->SetCtlID(6);
    frame->AddCtl(sixth);
    auto seventh = CreateTVCtlBase(engine);
    seventh->SetCtlID(7);
    frame->AddCtl(seventh);
    EXPECT_EQ(Pos(*frame, 7), (engine::Vec2{0, -150}));
    EXPECT_TRUE(Press(*frame, 'D'));
    EXPECT_EQ(Pos(*frame, 7), (engine::Vec2{0, 0}));
    auto eighth = CreateTVCtlBase(engine);
    eighth->SetCtlID(8);
    frame->AddCtl(eighth);
    EXPECT_EQ(Pos(*frame, 8), (engine::Vec2{300, 0})); // placed where the scrolled grid now lies
}

TEST_F(FrameLayoutTest, ClipIsEnlargedOnlyForAFrameThatIsNormalWhenItsSizeIsSet) {
    auto early = Frame(1, enFrameType_Normal);
    early->SetCtlPos({40, 60});
    early->SetCtlSize({1330, 800});
    EXPECT_EQ(early->GetLayer()->clipSize(), (engine::Size{1350, 820}));
    EXPECT_EQ(early->GetLayer()->clipPosition(), (engine::Vec2{40, 60}));
    EXPECT_EQ(early->GetCtlSize(), (engine::Size{1330, 800}));
    auto late = Frame(2, enFrameType_Free);
    late->SetCtlSize({1330, 800});
    late->SetCtlType(enFrameType_Normal);
    EXPECT_EQ(late->GetLayer()->clipSize(), (engine::Size{1330, 800}));
}

TEST_F(FrameLayoutTest, SingleLineScrollsByTheFocusedTilesGrownWidth) {
    auto frame = Grid(1, enFrameType_SingleLine, {1750, 530}, {350, 500}, 8);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(Pos(*frame, i), (engine::Vec2{350.0f * (i - 1), 0})) << i;
        EXPECT_EQ(frame->GetCtl(i)->GetIndexInfo(), (TVCtlBase::IndexInfo{1, i, 1, 1})) << i;
    }
    frame->SetSelect(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Press(*frame, 'R'));
    EXPECT_FLOAT_EQ(Pos(*frame, 1).x, 0);
    EXPECT_TRUE(Press(*frame, 'R')); // the fifth: 1400 + 367.5 is past 1750
    EXPECT_NEAR(Pos(*frame, 1).x, -17.5, 1e-3);
    EXPECT_TRUE(Press(*frame, 'R'));
    EXPECT_NEAR(Pos(*frame, 1).x, -367.5, 1e-3);
    EXPECT_FLOAT_EQ(Pos(*frame, 1).y, 0); // never vertically
    auto ninth = CreateTVCtlBase(engine);
    ninth->SetCtlID(9);
    frame->AddCtl(ninth); // joins the row where the scrolled row now ends, without a gap
    EXPECT_NEAR(Pos(*frame, 9).x, Pos(*frame, 8).x + 350, 1e-3);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Press(*frame, 'L'));
    EXPECT_NEAR(Pos(*frame, 1).x, 0, 1e-3);
    EXPECT_NEAR(Pos(*frame, 9).x, 8 * 350, 1e-3);
}

TEST_F(FrameLayoutTest, OnlyTheDirectionOfTheFrameTypeEverScrolls) {
    // A SingleLine tile taller than its frame, lying inside horizontally.
    auto line = Grid(1, enFrameType_SingleLine, {1750, 300}, {350, 500}, 3);
    line->SetSelect(true);
    EXPECT_EQ(Pos(*line, 1), (engine::Vec2{0, 0}));
    // A Free frame leaves its children where the page put them.
    auto free = Frame(2);
    free->SetCtlSize({500, 500});
    free->AddCtl(Tile(1, enCtlType_Film, 1, 1, 1, 1, {-300, 900}));
    free->AddCtl(Tile(2, enCtlType_Film, 1, 2, 1, 1, {800, -50}));
    free->SetSelect(true);
    EXPECT_TRUE(Press(*free, 'R'));
    headless.run(0.2);
    EXPECT_EQ(Pos(*free, 1), (engine::Vec2{-300, 900}));
    EXPECT_EQ(Drawn(*free, 2), (engine::Vec2{800, -50}));
}

TEST_F(FrameLayoutTest, RemoveAllForgetsEverythingButTheFocusSoTheNextTileTakesIt) {
    auto frame = Grid(1, enFrameType_Normal, {1330, 800}, {266, 400}, 12);
    frame->SetSelect(true);
    ASSERT_TRUE(frame->SetSelectCtl(12));
    ASSERT_TRUE(frame->SetCheckCtl(3));
    auto old = frame->GetCtl(1);
    frame->RemoveAll();
    EXPECT_EQ(frame->GetCtlCount(), 0);
    EXPECT_EQ(frame->GetSelCtl(), nullptr);
    EXPECT_EQ(frame->GetCheckCtl(), nullptr);
    EXPECT_EQ(frame->GetCurCIndex(), 0);
    EXPECT_EQ(frame->GetCurVIndex(), 0);
    EXPECT_EQ(frame->GetMaxVerIndexInCro(1), 0);
    EXPECT_EQ(old->GetLayer()->parent(), nullptr);
    EXPECT_TRUE(frame->GetSelect());
    log.take();

    auto fresh = CreateTVCtlBase(engine);
    fresh->SetCtlID(77);
    EXPECT_TRUE(frame->AddCtl(fresh));
    EXPECT_EQ(fresh->GetCtlPos(), (engine::Vec2{0, 400}));
    EXPECT_EQ(fresh->GetCtlType(), enCtlType_Film);
    EXPECT_EQ(frame->GetSelCtl(), fresh);
    EXPECT_TRUE(fresh->GetSelect());
    EXPECT_EQ(frame->GetCurCIndex(), 1);
    EXPECT_EQ(frame->GetCurVIndex(), 1);
    EXPECT_EQ(log.take(), Events{}); // automatic focus sends nothing
}

TEST_F(FrameLayoutTest, AutomaticFocusSkipsDecorationInFreeFramesAndUnfocusedFrames) {
    auto frame = Frame(1);
    frame->SetSelect(true);
    frame->AddCtl(Tile(1, enCtlType_Img, 1, 1));
    EXPECT_EQ(frame->GetSelCtl(), nullptr);
    EXPECT_EQ(frame->GetMaxVerIndexInCro(1), 0); // decoration covers no cell
    frame->AddCtl(Tile(2, enCtlType_Title, 1, 2, 2, 3));
    EXPECT_EQ(CurrentId(*frame), 2);
    EXPECT_EQ(frame->GetCurCIndex(), 1);
    EXPECT_EQ(frame->GetCurVIndex(), 2);
    EXPECT_EQ(frame->GetMaxVerIndexInCro(1), 4);
    EXPECT_EQ(frame->GetMaxVerIndexInCro(2), 4);

    auto idle = Grid(2, enFrameType_Normal, {300, 100}, {100, 100}, 2);
    EXPECT_EQ(idle->GetSelCtl(), nullptr);
    auto decoration = Grid(3, enFrameType_Normal, {300, 200}, {100, 100}, 4, enCtlType_Img);
    EXPECT_EQ(decoration->GetCtl(4)->GetIndexInfo(), (TVCtlBase::IndexInfo{0, 0, 0, 0}));
    EXPECT_EQ(Pos(*decoration, 4), (engine::Vec2{0, 0})); // placing still advances
    EXPECT_EQ(decoration->GetMaxVerIndexInCro(1), 0);
    EXPECT_EQ(log.take(), Events{});
}

TEST_F(FrameLayoutTest, GridIndexOfAControlFollowsItsPlaceInTheList) {
    auto frame = Grid(1, enFrameType_Normal, {1330, 800}, {266, 400}, 12);
    EXPECT_EQ(frame->GetCroVerIndex(5), (TVFrame::CroVer{1, 5}));
    EXPECT_EQ(frame->GetCroVerIndex(6), (TVFrame::CroVer{2, 1}));
    EXPECT_EQ(frame->GetCroVerIndex(12), (TVFrame::CroVer{3, 2}));
    EXPECT_EQ(frame->GetCroVerIndex(13), (TVFrame::CroVer{-1, -1}));
    EXPECT_EQ(frame->GetIndexForList(12), 12);
    EXPECT_EQ(frame->GetIndexForList(0), -1);
    auto free = Frame(2);
    free->AddCtl(Tile(1, enCtlType_Film, 1, 1));
    EXPECT_EQ(free->GetCroVerIndex(1), (TVFrame::CroVer{-1, -1}));
    EXPECT_EQ(free->GetCroVerCnt(), (TVFrame::CroVer{-1, -1}));
    EXPECT_EQ(free->GetIndexForList(1), 1);
    // Without a child size every child lands in row 1: a defined answer, not a division by 0.
    auto sizeless = Grid(3, enFrameType_Normal, {1330, 800}, {0, 0}, 3);
    EXPECT_EQ(sizeless->GetCroVerCnt(), (TVFrame::CroVer{1, 3}));
    EXPECT_EQ(sizeless->GetCroVerIndex(3), (TVFrame::CroVer{1, 3}));
}

// A grid holds 32 rows: tiles past them could never take the focus, so they are not made
// (a reply with thousands of titles costs nothing beyond those rows), and the down key on
// row 32 asks for more.
TEST_F(FrameLayoutTest, TilesPastTheThirtySecondRowAreNotMade) {
    auto frame = Grid(1, enFrameType_Normal, {1330, 800}, {266, 400}, 200);
    frame->SetEndCallBack(log.endCallback(1));
    EXPECT_EQ(frame->GetCtlCount(), 160);
    EXPECT_EQ(frame->GetMaxVerIndexInCro(32), 5);
    EXPECT_EQ(frame->GetMaxVerIndexInCro(33), 0);
    EXPECT_EQ(frame->GetCtl(170), nullptr);
    auto late = CreateTVCtlBase(engine);
    late->SetCtlID(201);
    EXPECT_FALSE(frame->AddCtl(late));
    EXPECT_EQ(late->GetLayer()->parent(), nullptr) << "a control left out is not drawn either";
    frame->SetSelect(true);
    ASSERT_TRUE(frame->SetSelectCtl(158)); // row 32
    log.take();
    EXPECT_FALSE(Press(*frame, 'D')); // never past row 32
    EXPECT_EQ(log.take(), (Events{EndEv(1)}));
    EXPECT_TRUE(Press(*frame, 'U'));
    EXPECT_EQ(frame->GetCurCIndex(), 31);
}

// A row keeps every control a page adds, however long, and in a frame whose controls
// bring their own place a control on no row of the grid is left out; pictures and texts
// (which never take the focus) keep their place wherever it is.
TEST_F(FrameLayoutTest, AFrameLeavesOutWhatCouldNeverTakeTheFocus) {
    auto line = Grid(2, enFrameType_SingleLine, {1600, 700}, {400, 700}, 300, enCtlType_TV);
    EXPECT_EQ(line->GetCtlCount(), 300);

    auto free = Frame(3, enFrameType_Free);
    free->SetCtlSize({1920, 900});
    struct Case {
        int type;
        int row;
        bool kept;
    } cases[] = {{enCtlType_Free, 1, true},  {enCtlType_Free, 32, true}, {enCtlType_Free, 33, false},
                 {enCtlType_Free, 0, false}, {enCtlType_Free, -3, false}, {enCtlType_Img, 0, true},
                 {enCtlType_Tex, 40, true}};
    int id = 0;
    for (const auto& c : cases) {
        auto ctl = CreateTVCtlBase(engine);
        ctl->SetCtlID(++id);
        ctl->SetCtlType(c.type);
        ctl->SetIndexInfo(c.row, 1, 1, 1);
        EXPECT_EQ(free->AddCtl(ctl), c.kept) << "type " << c.type << " row " << c.row;
        EXPECT_EQ(free->GetCtl(id) != nullptr, c.kept) << "type " << c.type << " row " << c.row;
    }
}

// A long grid keeps the pixels of pictures and texts only for the rows in its area and one
// row on either side. A scroll reads the rows that come near once its glide is over, and
// at once whatever the glide shows, even when keys follow faster than glides end; tiles
// keep their sizes and places throughout.
TEST_F(FrameLayoutTest, OnlyTilesNearTheAreaHoldTheirPixels) {
    auto frame = Grid(1, enFrameType_Normal, {1330, 800}, {266, 400}, 60); // 12 rows
    for (const auto& ctl : frame->GetChildList()) {
        ctl->SetCtlName("片" + std::to_string(ctl->GetCtlID()));
        ctl->SetPicture("Common/ImgReady.png");
    }
    auto rowsHolding = [&] {
        std::set<int> rows;
        for (const auto& ctl : frame->GetChildList())
            if (ctl->IsResident()) rows.insert(ctl->GetMinCroIndex());
        return rows;
    };
    auto holds = [](const TVCtlBase& ctl) {
        return ctl.GetImgBack()->hasTexture() && ctl.GetNameLabel()->drawsSelf();
    };
    EXPECT_EQ(rowsHolding(), (std::set<int>{1, 2, 3}));
    const auto& near = *frame->GetCtl(15);
    const auto& far = *frame->GetCtl(50);
    EXPECT_TRUE(holds(near));
    EXPECT_FALSE(far.GetImgBack()->hasTexture());
    EXPECT_FALSE(far.GetNameLabel()->drawsSelf());
    EXPECT_EQ(far.GetNameLabel()->contentSize(), frame->GetCtl(10)->GetNameLabel()->contentSize())
        << "a text keeps its size without its pixels";

    frame->SetSelect(true);
    Press(*frame, 'D');
    Press(*frame, 'D'); // row 3: one row up
    EXPECT_FALSE(frame->GetCtl(16)->IsResident()) << "row 4 waits for the glide";
    headless.run(0.15);
    EXPECT_EQ(rowsHolding(), (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(holds(*frame->GetCtl(16)));

    // Held down: every press scrolls before the last glide has ended.
    for (int i = 0; i < 8; ++i) {
        Press(*frame, 'D');
        headless.run(1.0 / 60);
        for (const auto& ctl : frame->GetChildList()) {
            const float y = ctl->GetLayer()->position().y;
            if (y + 400 > 0 && y < 800) {
                EXPECT_TRUE(holds(*ctl)) << "tile " << ctl->GetCtlID() << " shows without pixels";
            }
        }
    }
    headless.run(0.15);
    EXPECT_EQ(rowsHolding(), (std::set<int>{9, 10, 11, 12}));
    EXPECT_EQ(frame->GetCurCIndex(), 11);
    for (const auto& ctl : frame->GetChildList()) EXPECT_EQ(ctl->GetLayer()->position(), ctl->GetCtlPos());
    // A poster given while its tile was far is laid out like the others once it is read.
    const auto& read = *frame->GetCtl(50);
    EXPECT_TRUE(holds(read));
    EXPECT_EQ(read.GetImgBack()->contentSize(), near.GetImgBack()->contentSize());
    EXPECT_EQ(read.GetImgBack()->scaleX(), near.GetImgBack()->scaleX());
    EXPECT_EQ(read.GetImgBack()->position(), near.GetImgBack()->position());
}

} // namespace
} // namespace toolkit_testing
