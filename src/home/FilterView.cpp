#include "home/FilterView.h"

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "home/FilterChoices.h"
#include "shell/Definitions.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace {

constexpr float kRowWidth = 1920, kRowHeight = 175, kRowLeft = 70;
constexpr float kLineHeight = 50;

// How a row lays its tiles out, line by line: where the first tile stands, how far each
// next one lies to the right, and where a new line starts once x would pass `wrapAfter`.
struct LineRule {
    engine::Vec2 first;
    float step;
    float wrapAfter;
    float wrapX;
    engine::Size tile;
};

// Tiles start at x = 20, 170 and so on up to 1670; the next would be at 1820, past 1800, so each
// line holds 12. The longest list, 36 types, fills three lines at y = 110, 60 and 10.
constexpr LineRule kTypeRule{{20, 110}, 150, 1800, 20, {150, 50}};
// Region and year tiles overlap their neighbours: the step is smaller than the width.
constexpr LineRule kShortRule{{20, 70}, 100, 1850, 0, {150, 50}};
// The three sorts stand at x = 100, 400 and 700, which leaves kClearPos free for the clear tile on
// the same line.
constexpr LineRule kSortRule{{100, 70}, 300, 1850, 0, {240, 50}};
constexpr engine::Vec2 kClearPos{1300, 70};

std::vector<std::string> texts(std::span<const std::string_view> list) { return {list.begin(), list.end()}; }

void AddChoice(engine::Engine& engine, TVFrame& frame, int id, const std::string& text, engine::Vec2 pos,
               engine::Size size, int line, int column) {
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetCtlID(id);
    ctl->SetCtlType(enCtlType_Filter);
    ctl->SetCtlName(text);
    ctl->SetCtlPos(pos);
    ctl->SetCtlSize(size);
    ctl->SetIndexInfo(line, column, 1, 1);
    frame.AddCtl(ctl);
    ctl->UpdateCtl();
}

// Places the choices; returns the line and column of the last one.
std::pair<int, int> PlaceLine(engine::Engine& engine, TVFrame& frame, const std::vector<std::string>& choices,
                              const LineRule& rule) {
    engine::Vec2 pos = rule.first;
    int line = 1, column = 1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) {
            // The test looks at where the next tile would start, not where it would end. The first
            // tile is exempt, as it already stands at the rule's start.
            if (pos.x + rule.step > rule.wrapAfter) {
                pos = {rule.wrapX, pos.y - kLineHeight};
                ++line;
                column = 1;
            } else {
                pos.x += rule.step;
                ++column;
            }
        }
        // Numbers run from 1 in list order, so tile 1 is the starting choice that ClearChoices()
        // marks.
        AddChoice(engine, frame, static_cast<int>(i) + 1, choices[i], pos, rule.tile, line, column);
    }
    return {line, column};
}

} // namespace

FilterView::FilterView(engine::Engine& engine, int classType, Page page)
    : m_nClassType(classType), engine_(engine), page_(std::move(page)) {}

// OnArrow() and OnCommand() call shared_from_this(), which throws unless a shared_ptr owns the
// view; creating it here ensures that.
FilterViewPtr CreateFilterView(engine::Engine& engine, int classType, FilterView::Page page) {
    auto view = std::make_shared<FilterView>(engine, classType, std::move(page));
    view->Build();
    return view;
}

TVFramePtr FilterView::MakeRow(int id, const char* name, float top) {
    auto frame = CreateTVFrame(engine_);
    frame->SetCtlID(id);
    frame->SetCtlName(name);
    frame->SetCtlType(enFrameType_Free);
    frame->SetCtlPos({kRowLeft, top});
    frame->SetCtlSize({kRowWidth, kRowHeight});
    frame->SetIndexInfo(id, 1, 1, 1);
    // The view owns its frames, so they never call a view that has gone.
    frame->SetClickedCallBack([this](int k, int f, int c) { OnCommand(k, f, c); });
    m_MainFrame->AddFrame(frame);
    return frame;
}

void FilterView::Build() {
    m_Layer = engine::Layer::create();
    m_Layer->setAnchorPoint({0, 0});
    m_Layer->setPosition(0, 0);
    auto veil = engine::NineSliceSprite::create(engine_.textures, "Common/Gray_BG.png");
    veil->setAnchorPoint({0, 0});
    veil->setPreferredSize({1920, 1080});
    m_Layer->addChild(veil);
    auto backdrop = engine::Sprite::create(engine_.textures, "Common/Img_FilterBK.png");
    backdrop->setAnchorPoint({0, 0});
    m_Layer->addChild(backdrop);
    m_MainFrame = CreateTVMainFrame(engine_);
    m_Layer->addChild(m_MainFrame->GetLayer());

    // The positions are one row height (175) apart, so the rows meet without gaps. OnCommand()
    // uses the numbers 1 to 4 as positions in its table, so both must keep the same order.
    m_TypeFrame = MakeRow(1, "类型", 525);
    m_AreaFrame = MakeRow(2, "地区", 350);
    m_YearFrame = MakeRow(3, "年份", 175);
    m_SortFrame = MakeRow(4, "排序", 0);
    // The order matters: tiles are made from the loaded texts, and the first tile can be marked
    // only once it exists.
    InitContext();
    InitFrame();
    ClearChoices();
}

void FilterView::InitContext() {
    FilterChoices lists = filterChoicesFor(m_nClassType);
    if (lists.types.empty()) return; // not a channel with a filter: the rows stay empty
    m_TypeContext = texts(lists.types);
    m_AreaContext = texts(lists.regions);
    m_YearContext = texts(filterYears());
    m_SortContext = texts(filterSorts());
}

void FilterView::InitFrame() {
    PlaceLine(engine_, *m_TypeFrame, m_TypeContext, kTypeRule);
    PlaceLine(engine_, *m_AreaFrame, m_AreaContext, kShortRule);
    PlaceLine(engine_, *m_YearFrame, m_YearContext, kShortRule);
    if (m_SortContext.empty()) return;
    auto [line, column] = PlaceLine(engine_, *m_SortFrame, m_SortContext, kSortRule);
    // The clear tile is not in m_SortContext, so its number is the list size plus one. It takes
    // the column after the last sort, though its place comes from kClearPos and not from the
    // rule's step.
    AddChoice(engine_, *m_SortFrame, static_cast<int>(m_SortContext.size()) + 1, "清除筛选", kClearPos,
              kSortRule.tile, line, column + 1);
}

// Resets texts and marks without calling the page, so Build() can use it quietly; OnCommand()
// reports afterwards. A row without a list gets an empty text.
void FilterView::ClearChoices() {
    auto first = [](const std::vector<std::string>& list) { return list.empty() ? std::string() : list.front(); };
    m_SelectType = first(m_TypeContext);
    m_SelectArea = first(m_AreaContext);
    m_SelectYear = first(m_YearContext);
    m_SelectSort = first(m_SortContext);
    for (const auto& frame : {m_TypeFrame, m_AreaFrame, m_YearFrame, m_SortFrame}) frame->SetCheckCtl(1);
}

void FilterView::OnArrow(int keyType) {
    auto self = shared_from_this(); // a key may close the overlay
    auto main = m_MainFrame;
    if (auto key = KeyOfType(keyType)) main->OnKey(*key);
}

void FilterView::OnCommand(int keyType, int frameId, int ctlId) {
    // The callbacks are members of this view, so it has to stay alive until the one being called
    // returns, even if the page drops its reference there.
    auto self = shared_from_this();
    if (keyType == kKeyBack) {
        if (page_.CloseFilteer) page_.CloseFilteer();
        return;
    }
    // Other keys, or an enter with no frame or tile (-1), neither change a choice nor call the
    // page.
    if (keyType != kKeyEnter || frameId == -1 || ctlId == -1) return;
    // Tested before the table lookup, because the clear tile sits in the sort row and its caption
    // would otherwise be stored as the sort choice.
    if (frameId == kSortFrameId && ctlId == kClearCtlId) {
        ClearChoices();
    } else {
        struct Row {
            TVFramePtr frame;
            std::string* choice;
        };
        const Row rows[] = {{m_TypeFrame, &m_SelectType},
                            {m_AreaFrame, &m_SelectArea},
                            {m_YearFrame, &m_SelectYear},
                            {m_SortFrame, &m_SelectSort}};
        // Guards the table index below: frame 1 is entry 0 and frame 4 is entry 3.
        if (frameId < 1 || frameId > 4) return;
        const Row& row = rows[frameId - 1];
        auto ctl = row.frame->GetCtl(ctlId);
        if (!ctl) return;
        // The mark and the stored text change together. AddChoice() gave the tile its list text as
        // name, so the name can be passed on as the choice.
        row.frame->SetCheckCtl(ctlId);
        *row.choice = ctl->GetCtlName();
    }
    // All four texts go out each time, also after a clear or when the same tile is chosen again,
    // so the page needs no memory of earlier choices.
    if (page_.OnFilterSelect) page_.OnFilterSelect(m_SelectType, m_SelectArea, m_SelectYear, m_SelectSort);
}
