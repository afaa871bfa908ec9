/*
 * Checks that the shipped layout tables turn into frames with the right controls, pictures, places
 * and key paths. The tests build a frame from a table or record, then read its controls back or
 * press arrows until one is refused. Focus events go to the fixture's log, and taking them also
 * empties it, so each expectation covers only what happened since the previous take. Expected ids
 * and positions are written out, so a change to a table has to be matched here.
 */
#include "KeyPress.h"
#include "ToolkitFixture.h"
#include "toolkit/LayoutBuild.h"
#include "toolkit/ScriptTVFrame.h"

namespace toolkit_testing {
namespace {

class LayoutTablesTest : public ToolkitTest {
protected:
    // The engine belongs to the base fixture and so exists before this member is made; each test
    // gets a main frame of its own.
    TVMainFramePtr main = CreateTVMainFrame(engine);
};

TEST_F(LayoutTablesTest, TitleBarWalksItsTabsByColumnAndSkipsTheSeparators) {
    std::vector<std::tuple<std::string, Command, int>> asked;
    // The resolver notes each request and returns the path unchanged, so the test sees both what
    // was asked and the picture that results.
    auto title = BuildTitleFrame(engine, *main, log.frameCallback(1), [&](const std::string& img, Command cmd, int index) {
        asked.emplace_back(img, cmd, index);
        return img;
    });
    ASSERT_EQ(title->GetCtlCount(), 14);
    ASSERT_EQ(asked.size(), 14u);
    EXPECT_EQ(asked[0], (std::tuple<std::string, Command, int>{"Common/Option_Btn_1_1.png", Command::TuiJian, 1}));
    EXPECT_EQ(asked[13], (std::tuple<std::string, Command, int>{"Common/find.png", Command::TuiJian, 14}));
    EXPECT_EQ(title->GetCtlType(), enFrameType_Free); // the record's type is not applied
    EXPECT_EQ(title->GetCtlPos(), (engine::Vec2{50, 890}));
    EXPECT_EQ(title->GetIndexInfo(), (TVCtlBase::IndexInfo{1, 1, 1, 9}));
    EXPECT_EQ(main->GetSelFrame(), title);
    EXPECT_EQ(CurrentId(*title), 1); // the first tab took the focus as it arrived
    // Taking the focus on arrival is silent: the callback passed to the builder has heard nothing
    // so far.
    EXPECT_EQ(log.take(), Events{});

    ASSERT_TRUE(title->SetSelectCtl(GE_REN_ID));
    // The list starts with the selected tab and gains one id per accepted press. Seven presses
    // from column 1 end in column 8, and the eighth is refused, which ends the loop. Ids jump, as
    // from 1 to 3, because the order follows columns and separators are passed over.
    std::vector<int> walked{CurrentId(*title)};
    while (title->OnEventArrowRight()) walked.push_back(CurrentId(*title));
    EXPECT_EQ(walked, (std::vector<int>{13, 1, 3, 5, 9, 11, 15, 16}));
    EXPECT_EQ(title->GetCurVIndex(), 8);
    EXPECT_FALSE(title->SetSelectCtl(ZHI_BO_ID)); // the live page has no tab
    EXPECT_FALSE(title->SetCheckCtl(ZHI_BO_ID));
    EXPECT_FALSE(title->SetSelectCtl(2)); // a separator
    EXPECT_TRUE(title->SetCheckCtl(DIAN_YING_ID));

    auto line = title->GetCtl(4);
    EXPECT_EQ(line->GetCtlType(), enCtlType_Img);
    // The expected place is the frame's corner plus the control's own offset: 50 + 394 = 444
    // across and 890 + 30 = 920 up.
    EXPECT_EQ(CtlRect(*line), (engine::Rect{50 + 394, 890 + 30, 3, 30}));
    EXPECT_EQ(title->GetCtl(16)->GetCtlSize(), (engine::Size{43, 48}));
    EXPECT_EQ(title->GetCtl(1)->GetCtlName(), "推荐");
}

TEST_F(LayoutTablesTest, TitleBarTabsWithoutAPictureAtHandGetTheEmptyPoster) {
    auto title = BuildTitleFrame(engine, *main, nullptr, [](const std::string& img, Command, int index) {
        // An empty answer means there is no picture yet. Only tab 3 gets one, so tab 5 shows that
        // its neighbours keep their own pictures.
        return index == 3 ? std::string() : img; // 电影's picture still downloading
    });
    EXPECT_EQ(title->GetCtl(3)->GetImgBack()->imageName(), "Common/ImgReady.png");
    EXPECT_EQ(title->GetCtl(5)->GetImgBack()->imageName(), "Common/Option_Btn_1_3.png");
    auto plain = CreateTVFrame(engine);
    FillTitleBar(engine, *plain, nullptr); // no resolver: the shipped paths as they stand
    EXPECT_EQ(plain->GetCtl(1)->GetImgBack()->imageName(), "Common/Option_Btn_1_1.png");
}

TEST_F(LayoutTablesTest, DetailButtonsMoveByGridColumnDespiteTheirOverlap) {
    auto buttons = CreateTVFrame(engine);
    buttons->SetClickedCallBack(log.frameCallback(2));
    buttons->SetCtlID(2);
    FillFrameFromTable(engine, *buttons, ini_DYbottomItem);
    buttons->SetSelect(true);
    // An event holds the frame's number, the kind and the control's id. Kind 0 comes with the
    // focus and kind 4 with the right key, so this is control 1 being focused.
    EXPECT_EQ(log.take(), (Events{FrameEv(2, 0, 1)}));
    EXPECT_TRUE(Press(*buttons, 'R'));
    EXPECT_TRUE(Press(*buttons, 'R'));
    EXPECT_FALSE(Press(*buttons, 'R'));
    // Three presses leave two events, because the refused one at the last button reports nothing.
    EXPECT_EQ(log.take(), (Events{FrameEv(2, 4, 2), FrameEv(2, 4, 3)}));
    auto subscribe = buttons->GetCtl(3);
    EXPECT_EQ(subscribe->GetCtlName(), "订阅");
    EXPECT_EQ(subscribe->GetImgBack()->imageName(), "Common/Option/dingyue_2.png");
    EXPECT_EQ(subscribe->GetCtlPos(), (engine::Vec2{640, 0}));
    EXPECT_FALSE(subscribe->GetImgBack()->isVisible()); // focused: the lit picture instead
    EXPECT_TRUE(subscribe->GetImgSelect()->isVisible());

    auto actor = CreateTVFrame(engine);
    FillFrameFromTable(engine, *actor, ini_DYTopDetailsItem, {40, 60});
    EXPECT_EQ(actor->GetCtl(2)->GetCtlPos(), (engine::Vec2{260, 60}));

    auto personal = CreateTVFrame(engine);
    FillFrameFromTable(engine, *personal, ini_DYPersonageItem);
    personal->SetSelect(true);
    EXPECT_EQ(personal->GetCurCIndex(), 2);
    // Two steps down reach control 3 and a third is refused, so the menu does not wrap; the way
    // back up mirrors this.
    EXPECT_TRUE(personal->OnEventArrowDown());
    EXPECT_TRUE(personal->OnEventArrowDown());
    EXPECT_EQ(CurrentId(*personal), 3);
    EXPECT_FALSE(personal->OnEventArrowDown());
    EXPECT_TRUE(personal->OnEventArrowUp());
    EXPECT_TRUE(personal->OnEventArrowUp());
    EXPECT_FALSE(personal->OnEventArrowUp()); // row 1 is empty: the menu starts at row 2
}

TEST_F(LayoutTablesTest, FrameRecordsBuildFramesWithTheirPlaceAndChildSize) {
    // Page ids count from 1 and the vector from 0, hence the subtraction.
    const FrameRecord& page = ini_frame.data[INI_TUI_JIAN_ID - 1];
    EXPECT_EQ(page.name, "推荐页");
    EXPECT_EQ(page.LinkTable, "tuijian");
    auto frame = BuildFrameFromRecord(engine, *main, page, log.frameCallback(2));
    EXPECT_EQ(frame->GetCtlID(), 2);
    EXPECT_EQ(frame->GetCtlName(), "推荐页");
    EXPECT_EQ(frame->GetCtlSize(), (engine::Size{1920, 1080}));
    EXPECT_EQ(frame->GetIndexInfo(), (TVCtlBase::IndexInfo{2, 1, 1, 1}));
    // Building also registers the frame with the main frame, which finds it by the id from the
    // record. Its place is row 2, column 1, so column 1 is the furthest that row 2 reaches.
    EXPECT_EQ(main->GetFrame(2), frame);
    EXPECT_EQ(main->GetMaxVerIndexInCro(2), 1);
    // One entry per control of the title bar, the same 14 the first test counts.
    EXPECT_EQ(ini_titleItem.data.size(), 14u);
    EXPECT_EQ(ini_DYTopItem.data[1].img, "Common/Option/yanyuan");
}

TEST_F(LayoutTablesTest, ScriptTVFrameStandsForAPlainNode) {
    auto record = ScriptTVFrame::create();
    EXPECT_EQ(record->GetCtlID(), NULL_ID);
    EXPECT_EQ(record->GetRealCtl(), nullptr);
    auto label = engine::Node::create();
    record->SetRealCtl(label);
    EXPECT_EQ(record->GetRealCtl(), label);
    auto first = engine::Node::create(), second = engine::Node::create();
    record->AddCtl(first);
    record->AddCtl(second);
    EXPECT_EQ(record->GetCtl(1), first); // by position from 1, not by id
    EXPECT_EQ(record->GetCtl(2), second);
    // With two children the valid positions are 1 and 2; those just outside, 0 and 3, give null.
    EXPECT_EQ(record->GetCtl(0), nullptr);
    EXPECT_EQ(record->GetCtl(3), nullptr);
    record->SetCtlID(5);
    record->SetCtlName("分割线");
    EXPECT_EQ(record->GetCtlID(), 5);
    EXPECT_EQ(record->GetCtlName(), "分割线");
}

} // namespace
} // namespace toolkit_testing
