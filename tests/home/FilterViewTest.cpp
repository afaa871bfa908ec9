#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestBox.h"
#include "home/FilterView.h"
#include "shell/Definitions.h"
#include "toolkit/TVCallBacks.h"

namespace {

struct Placed {
    int id;
    std::string name;
    float x, y;
    TVCtlBase::IndexInfo grid;
};

std::vector<Placed> placed(const TVFrame& frame) {
    std::vector<Placed> out;
    for (const auto& c : frame.GetChildList())
        out.push_back({c->GetCtlID(), c->GetCtlName(), c->GetCtlPos().x, c->GetCtlPos().y, c->GetIndexInfo()});
    return out;
}

} // namespace

// The rows of every channel: the type row in lines of twelve, three lines in all; region
// and year tiles overlapping on one line; the order row with 清除筛选 after its last
// choice; every tile numbered from 1 in its list, of the Filter type, with its grid place.
TEST(FilterView, LaysOutTheChoicesOfEachChannel) {
    struct Case {
        int cls;
        std::size_t types, regions;
        const char* lastType;
    } cases[] = {{enCtlClass_DY, 32, 11, "其它"},
                 {enCtlClass_DSJ, 34, 8, "网络剧"},
                 {enCtlClass_DM, 36, 8, "战争"},
                 {enCtlClass_ZY, 29, 8, "生活"}};
    testing_support::TestBox t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        auto view = CreateFilterView(t.engine, c.cls, {});
        const auto types = placed(*view->m_TypeFrame);
        ASSERT_EQ(types.size(), c.types);
        EXPECT_EQ(types.front().name, "全部");
        EXPECT_EQ(types.back().name, c.lastType);
        for (std::size_t i = 0; i < types.size(); ++i) {
            const int line = static_cast<int>(i / 12), column = static_cast<int>(i % 12);
            EXPECT_EQ(types[i].id, static_cast<int>(i) + 1);
            EXPECT_FLOAT_EQ(types[i].x, 20 + 150.0f * static_cast<float>(column)) << i;
            EXPECT_FLOAT_EQ(types[i].y, 110 - 50.0f * static_cast<float>(line)) << i;
            EXPECT_EQ(types[i].grid, (TVCtlBase::IndexInfo{line + 1, column + 1, 1, 1})) << i;
        }
        EXPECT_EQ(types.back().grid.CroIndex, 3);

        const auto regions = placed(*view->m_AreaFrame);
        const auto years = placed(*view->m_YearFrame);
        ASSERT_EQ(regions.size(), c.regions);
        ASSERT_EQ(years.size(), 16u);
        EXPECT_EQ(years.back().name, "更早");
        for (const auto* row : {&regions, &years})
            for (std::size_t i = 0; i < row->size(); ++i) {
                EXPECT_FLOAT_EQ((*row)[i].x, 20 + 100.0f * static_cast<float>(i));
                EXPECT_FLOAT_EQ((*row)[i].y, 70);
                EXPECT_EQ((*row)[i].grid, (TVCtlBase::IndexInfo{1, static_cast<int>(i) + 1, 1, 1}));
            }

        const auto sorts = placed(*view->m_SortFrame);
        ASSERT_EQ(sorts.size(), 4u);
        const char* names[] = {"按更新时间排序", "按热门排序", "按评分排序", "清除筛选"};
        const float xs[] = {100, 400, 700, 1300};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(sorts[i].id, static_cast<int>(i) + 1);
            EXPECT_EQ(sorts[i].name, names[i]);
            EXPECT_FLOAT_EQ(sorts[i].x, xs[i]);
            EXPECT_EQ(sorts[i].grid, (TVCtlBase::IndexInfo{1, static_cast<int>(i) + 1, 1, 1}));
        }
        for (const auto& frame : {view->m_TypeFrame, view->m_AreaFrame, view->m_YearFrame, view->m_SortFrame}) {
            EXPECT_EQ(frame->GetCtlType(), enFrameType_Free);
            EXPECT_EQ(frame->GetCheckCtl()->GetCtlID(), 1);
            for (const auto& ctl : frame->GetChildList()) EXPECT_EQ(ctl->GetCtlType(), enCtlType_Filter);
        }
        EXPECT_EQ(view->m_MainFrame->GetSelFrame(), view->m_TypeFrame);
        EXPECT_EQ(view->m_TypeFrame->GetSelCtl()->GetCtlID(), 1);
    }
    // A class without a filter leaves every row empty.
    auto none = CreateFilterView(t.engine, enCtlClass_ZB, {});
    for (const auto& frame : {none->m_TypeFrame, none->m_AreaFrame, none->m_YearFrame, none->m_SortFrame})
        EXPECT_EQ(frame->GetCtlCount(), 0);
}

// What the rows report: an entered tile becomes its row's choice and takes the chosen
// mark, also when it is chosen already; the clear tile, known by its place, resets all
// four; back asks to close from any tile; focus reports and events without ids do nothing.
TEST(FilterView, ReportsEveryChoiceAndAsksToCloseOnBack) {
    testing_support::TestBox t;
    std::vector<std::vector<std::string>> reports;
    int closes = 0;
    FilterView::Page page;
    page.OnFilterSelect = [&](const std::string& type, const std::string& area, const std::string& year,
                              const std::string& sort) { reports.push_back({type, area, year, sort}); };
    page.CloseFilteer = [&] { ++closes; };
    auto view = CreateFilterView(t.engine, enCtlClass_DY, page);

    view->OnCommand(kKeyEnter, 1, 5); // 喜剧
    view->OnCommand(kKeyEnter, 2, 3); // 大陆
    view->OnCommand(kKeyEnter, 2, 3); // the same again
    view->OnCommand(kKeyEnter, 4, 3); // 按评分排序
    EXPECT_EQ(view->m_AreaFrame->GetCheckCtl()->GetCtlID(), 3);
    view->OnCommand(kKeyEnter, 3, 16); // 更早
    view->OnCommand(kKeyEnter, 4, 4);  // 清除筛选
    view->OnCommand(kKeyEnter, 3, -1);
    view->OnCommand(kKeyEnter, -1, 2);
    view->OnCommand(kKeySelection, 1, 1);
    view->OnCommand(kKeyRight, 1, 2);
    using R = std::vector<std::string>;
    EXPECT_EQ(reports, (std::vector<R>{{"喜剧", "全部", "全部", "按更新时间排序"},
                                       {"喜剧", "大陆", "全部", "按更新时间排序"},
                                       {"喜剧", "大陆", "全部", "按更新时间排序"},
                                       {"喜剧", "大陆", "全部", "按评分排序"},
                                       {"喜剧", "大陆", "更早", "按评分排序"},
                                       {"全部", "全部", "全部", "按更新时间排序"}}));
    for (const auto& frame : {view->m_TypeFrame, view->m_AreaFrame, view->m_YearFrame, view->m_SortFrame})
        EXPECT_EQ(frame->GetCheckCtl()->GetCtlID(), 1);
    EXPECT_EQ(closes, 0);
    view->OnCommand(kKeyBack, 3, 7);
    view->OnCommand(kKeyBack, -1, -1);
    EXPECT_EQ(closes, 2);
}

// The keys the home scene hands over move the focus inside the overlay: along a line to
// its ends, between lines, and from row to row where the row's remembered tile takes it,
// but never out of the overlay.
TEST(FilterView, KeysMoveTheFocusAcrossTheRows) {
    testing_support::TestBox t;
    auto view = CreateFilterView(t.engine, enCtlClass_ZY, {});
    auto focused = [&] {
        auto frame = view->m_MainFrame->GetSelFrame();
        return std::pair{frame->GetCtlID(), frame->GetSelCtl()->GetCtlID()};
    };
    view->OnArrow(kKeyLeft);
    view->OnArrow(kKeyUp);
    EXPECT_EQ(focused(), std::pair(1, 1));
    for (int i = 0; i < 20; ++i) view->OnArrow(kKeyRight);
    EXPECT_EQ(focused(), std::pair(1, 12)) << "a line ends at its twelfth tile";
    view->OnArrow(kKeyDown);
    view->OnArrow(kKeyDown);
    EXPECT_EQ(focused(), std::pair(1, 29)) << "the short last line lowers the column";
    view->OnArrow(kKeyDown);
    EXPECT_EQ(focused(), std::pair(2, 1));
    view->OnArrow(kKeyRight);
    view->OnArrow(kKeyDown);
    view->OnArrow(kKeyDown);
    for (int i = 0; i < 5; ++i) view->OnArrow(kKeyRight);
    EXPECT_EQ(focused(), std::pair(4, 4)) << "清除筛选 ends the order row";
    view->OnArrow(kKeyDown);
    EXPECT_EQ(focused(), std::pair(4, 4));
    view->OnArrow(kKeyUp);
    view->OnArrow(kKeyUp);
    EXPECT_EQ(focused(), std::pair(2, 2)) << "the region row's remembered tile";
}
