// Frames that keep every item's record and make controls only near the screen: walked to
// the end of long lists and back, they must show and focus exactly what a frame holding a
// control for every item shows, and cost a screen's worth of controls and pictures.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <set>

#include "KeyPress.h"
#include "ToolkitFixture.h"
#include "engine/Layer.h"
#include "toolkit/FrameModel.h"

namespace toolkit_testing {
namespace {

FrameItem Record(int id) {
    FrameItem item;
    item.id = id;
    item.kind = id % 7 == 0 ? enCtlKind_New : enCtlKind_NULL;
    item.ctlClass = enCtlClass_DY;
    item.name = "片" + std::to_string(id);
    item.title = "题" + std::to_string(id);
    item.remark = "注" + std::to_string(id);
    if (id % 3 == 0) item.grade = std::to_string(id % 10) + ".5";
    item.img = "Common/ImgReady.png";
    item.imgIndex = std::to_string(id);
    return item;
}

struct Layout {
    const char* what;
    int type;
    engine::Size size, child;
    int childType;
    int count;
};

// One frame on the screen of its own engine, so that two builds of one list can be drawn
// side by side and their pixels compared.
struct Screen {
    testing_support::HeadlessEngine headless;
    engine::ScenePtr scene = engine::Scene::create("Frames");
    TVFramePtr frame = CreateTVFrame(headless.engine);
    std::vector<int> asked; // pictures asked for, by item id, in order

    explicit Screen(const Layout& l) {
        frame->SetCtlID(7);
        frame->SetCtlType(l.type);
        frame->SetCtlPos({85, 60});
        frame->SetCtlSize(l.size);
        frame->SetChildSize(l.child);
        frame->SetChildType(l.childType);
        scene->addChild(frame->GetLayer());
        headless.engine.director.runWithScene(scene);
        headless.engine.log.startCapture();
    }

    // Every item as a control of the page's own, as pages built them before.
    void BuildInFull(int count) {
        for (int id = 1; id <= count; ++id) {
            const FrameItem r = Record(id);
            auto ctl = CreateTVCtlBase(headless.engine);
            ctl->SetCtlID(r.id);
            ctl->SetCtlKind(r.kind);
            ctl->SetCtlClass(r.ctlClass);
            ctl->SetCtlName(r.name);
            ctl->SetCtlTitle(r.title);
            ctl->SetCtlRemark(r.remark);
            if (!r.grade.empty()) ctl->SetCtlGrade(r.grade);
            if (!frame->AddCtl(ctl)) continue;
            ctl->UpdateCtl();
            ctl->SetPicture(r.img);
        }
    }

    void BuildFromRecords(int count) {
        frame->SetPictureCallBack([this](const FrameItem& item, const TVCtlBasePtr& ctl) {
            asked.push_back(item.id);
            ctl->SetPicture(item.img);
        });
        std::vector<FrameItem> items;
        for (int id = 1; id <= count; ++id) items.push_back(Record(id));
        frame->AddItems(std::move(items));
    }

    std::vector<std::uint32_t> Pixels() {
        headless.tick();
        const auto& canvas = headless.graphics->canvas();
        std::vector<std::uint32_t> out;
        out.reserve(static_cast<std::size_t>(canvas.width() * canvas.height()));
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) out.push_back(canvas.pixel(x, y));
        return out;
    }
};

int Current(const TVFrame& f) { return f.GetSelCtl() ? f.GetSelCtl()->GetCtlID() : 0; }

// The virtual frame's controls stand where the full build's stand, drawn where they are
// drawn, with the same focus and look.
void ExpectSameControls(const Screen& virt, const Screen& full, const std::string& where) {
    for (const auto& ctl : virt.frame->GetChildList()) {
        auto twin = full.frame->GetCtl(ctl->GetCtlID());
        ASSERT_TRUE(twin) << where << ": item " << ctl->GetCtlID();
        // Reached by other sums of the same steps: alike to far below a pixel.
        auto near = [](engine::Vec2 a, engine::Vec2 b) { return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f; };
        EXPECT_TRUE(near(ctl->GetCtlPos(), twin->GetCtlPos())) << where << ": item " << ctl->GetCtlID();
        EXPECT_TRUE(near(ctl->GetLayer()->position(), twin->GetLayer()->position()))
            << where << ": item " << ctl->GetCtlID() << " drawn at " << ctl->GetLayer()->position().x << ", "
            << twin->GetLayer()->position().x << " in full";
        EXPECT_EQ(ctl->GetSelect(), twin->GetSelect()) << where << ": item " << ctl->GetCtlID();
        EXPECT_EQ(ctl->GetIndexInfo(), twin->GetIndexInfo()) << where << ": item " << ctl->GetCtlID();
    }
}

void ExpectSameFocus(const Screen& virt, const Screen& full, const std::string& where) {
    EXPECT_EQ(Current(*virt.frame), Current(*full.frame)) << where;
    EXPECT_EQ(virt.frame->GetCurCIndex(), full.frame->GetCurCIndex()) << where;
    EXPECT_EQ(virt.frame->GetCurVIndex(), full.frame->GetCurVIndex()) << where;
}

// Controls stand only near the area: within one area's length of it along the scroll (and
// while a scroll glides, as far again as the content is drawn behind its places), or among
// the few dozen items nearest the current one, which a frame keeps however far they reach.
void ExpectOnlyNearControls(const Screen& s, const Layout& l, const std::string& where) {
    const bool rows = l.type == enFrameType_Normal;
    const float extent = rows ? l.size.height : l.size.width;
    const float cell = rows ? l.child.height : l.child.width;
    float lag = 0;
    const int current = Current(*s.frame);
    if (auto cur = s.frame->GetSelCtl()) {
        const engine::Vec2 d = cur->GetLayer()->position() - cur->GetCtlPos();
        lag = std::abs(rows ? d.y : d.x);
    }
    // Keys a frame apart: the window was worked out when the glide still had a key's
    // scroll more to go.
    const float slack = lag > 0 ? lag + cell : 0;
    for (const auto& ctl : s.frame->GetChildList()) {
        if (std::abs(ctl->GetCtlID() - current) <= TVFrame::kMinWindowCtls) continue; // ids are places
        const float at = rows ? ctl->GetCtlPos().y : ctl->GetCtlPos().x;
        EXPECT_GT(at + cell, -extent - slack) << where << ": item " << ctl->GetCtlID() << " far before the area";
        EXPECT_LT(at, 2 * extent + slack) << where << ": item " << ctl->GetCtlID() << " far beyond the area";
    }
    const int perRow = rows ? static_cast<int>(l.size.width / l.child.width) : 1;
    const int near = (static_cast<int>((3 * extent + slack) / cell) + 3) * perRow;
    EXPECT_LE(static_cast<int>(s.frame->GetChildList().size()), std::max(near, TVFrame::kMinWindowCtls + 1)) << where;
}

class VirtualFrameTest : public ::testing::TestWithParam<Layout> {};

// Right from the first item to the last and all the way back, then in long strides, with a
// look at the pixels now and then: the same focus, places, looks and screen as a frame that
// holds every control, never more than a few screens of controls, and a picture asked for
// each item as it comes near, in the order it comes.
TEST_P(VirtualFrameTest, WalksALongRowAsAFullBuildDoes) {
    const Layout l = GetParam();
    Screen virt(l), full(l);
    virt.BuildFromRecords(l.count);
    full.BuildInFull(l.count);
    ASSERT_EQ(virt.frame->GetCtlCount(), l.count);
    ASSERT_EQ(full.frame->GetCtlCount(), l.count);
    const std::vector<int> firstAsked = virt.asked;
    ASSERT_FALSE(firstAsked.empty());
    EXPECT_EQ(firstAsked.front(), 1) << "what shows first has its picture asked first";
    EXPECT_TRUE(std::is_sorted(firstAsked.begin(), firstAsked.end()));

    for (Screen* s : {&virt, &full}) s->frame->SetSelect(true);
    int steps = 0;
    auto both = [&](char key, const std::string& where) -> bool {
        const bool a = Press(*virt.frame, key), b = Press(*full.frame, key);
        EXPECT_EQ(a, b) << where;
        virt.headless.run(1.0 / 60);
        full.headless.run(1.0 / 60);
        ExpectSameFocus(virt, full, where);
        if (++steps % 97 == 0) {
            ExpectSameControls(virt, full, where);
            const auto a = virt.Pixels(), b = full.Pixels();
            if (a != b) {
                const auto differ = std::inner_product(a.begin(), a.end(), b.begin(), 0, std::plus<>(), std::not_equal_to<>());
                ADD_FAILURE() << where << ": the screens differ in " << differ << " pixels";
                return false;
            }
        }
        return a;
    };
    while (both('R', "right to item " + std::to_string(Current(*virt.frame) + 1))) {
        ExpectOnlyNearControls(virt, l, "right");
    }
    EXPECT_EQ(Current(*virt.frame), l.count) << "the last item is reached";
    virt.headless.run(0.2);
    full.headless.run(0.2);
    ExpectOnlyNearControls(virt, l, "settled at the end");
    ExpectSameControls(virt, full, "at the end");
    EXPECT_TRUE(virt.Pixels() == full.Pixels()) << "at the end: the screens differ";

    // Each item's picture was asked for once, as it came near, going right.
    std::vector<int> seen = virt.asked;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "no picture asked twice on the way right";
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(l.count));

    virt.asked.clear();
    while (both('L', "left")) ExpectOnlyNearControls(virt, l, "left");
    EXPECT_EQ(Current(*virt.frame), 1);
    EXPECT_LT(virt.asked.size(), static_cast<std::size_t>(l.count)) << "pictures come back only for what came near";
    EXPECT_LE(virt.frame->GetChildList().size(), static_cast<std::size_t>(TVFrame::kMinWindowCtls) + 1);
    virt.headless.run(0.2);
    full.headless.run(0.2);
    ExpectSameControls(virt, full, "back at the start");
    EXPECT_TRUE(virt.Pixels() == full.Pixels()) << "back at the start: the screens differ";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VirtualFrameTest,
    ::testing::Values(Layout{"topic", enFrameType_SingleLine, {1750, 530}, {350, 500}, enCtlType_TV, 500},
                      Layout{"works", enFrameType_SingleLine, {1620, 378}, {270, 360}, enCtlType_TV, 300},
                      Layout{"actors", enFrameType_SingleLine, {1600, 735}, {400, 700}, enCtlType_TV, 1000}),
    [](const auto& info) { return std::string(info.param.what); });

class VirtualGridTest : public ToolkitTest {};

// A grid of 1 000 results keeps them all, but only its first 32 rows have places: down
// stops at row 32 with the end event, the results past it have no control, and going down
// and up across the edges of what has controls keeps the column the focus travels in, as
// in a grid with a control for every tile.
TEST_F(VirtualGridTest, AThousandResultsStopAtRowThirtyTwoAndKeepTheColumn) {
    const Layout l{"search", enFrameType_Normal, {1330, 770}, {266, 410}, enCtlType_Film, 1000};
    Screen virt(l), full(l);
    virt.BuildFromRecords(l.count);
    full.BuildInFull(l.count);
    EXPECT_EQ(virt.frame->GetCtlCount(), 1000) << "every result is kept";
    EXPECT_EQ(full.frame->GetCtlCount(), 160) << "a page's own controls stop at row 32";
    EXPECT_EQ(virt.frame->GetItem(1000)->name, "片1000");
    int ends = 0;
    virt.frame->SetEndCallBack([&](int, int) { ++ends; });
    for (Screen* s : {&virt, &full}) s->frame->SetSelect(true);

    auto press = [&](char key) -> bool {
        const bool a = Press(*virt.frame, key), b = Press(*full.frame, key);
        EXPECT_EQ(a, b);
        virt.headless.run(1.0 / 30);
        full.headless.run(1.0 / 30);
        ExpectSameFocus(virt, full, std::string("after ") + key);
        ExpectOnlyNearControls(virt, l, std::string("after ") + key);
        return a;
    };
    for (int i = 0; i < 3; ++i) press('R');
    for (int row = 2; row <= 32; ++row) ASSERT_TRUE(press('D')) << row;
    EXPECT_EQ(virt.frame->GetCurCIndex(), 32);
    EXPECT_EQ(Current(*virt.frame), 159) << "row 32, column 4";
    EXPECT_FALSE(press('D')) << "never past row 32";
    EXPECT_EQ(ends, 1);
    for (const auto& ctl : virt.frame->GetChildList())
        EXPECT_LE(ctl->GetCtlID(), 160) << "a result past row 32 has a control";
    EXPECT_TRUE(std::none_of(virt.asked.begin(), virt.asked.end(), [](int id) { return id > 160; }))
        << "a picture asked for a result past row 32";
    EXPECT_FALSE(virt.frame->SetSelectCtl(161)) << "nothing past row 32 takes the focus";

    for (int i = 0; i < 31; ++i) ASSERT_TRUE(press('U'));
    EXPECT_EQ(Current(*virt.frame), 4) << "back on row 1, column 4";
    press('L');
    for (int i = 0; i < 12; ++i) press('D'); // down across the edge of what had controls
    for (int i = 0; i < 6; ++i) press('U');
    EXPECT_EQ(virt.frame->GetCurVIndex(), 3);
    virt.headless.run(0.2);
    full.headless.run(0.2);
    ExpectSameControls(virt, full, "after the walk");
    EXPECT_TRUE(virt.Pixels() == full.Pixels()) << "the screens differ";
}

// A frame that loses the focus far down its list and regains it shows the same item; a
// page that asks for an item by id far from the screen brings it and its neighbours in.
TEST_F(VirtualGridTest, TheRememberedItemOutlivesTheWindow) {
    const Layout l{"actors", enFrameType_SingleLine, {1600, 735}, {400, 700}, enCtlType_TV, 1000};
    Screen s(l);
    s.BuildFromRecords(l.count);
    s.frame->SetSelect(true);
    for (int i = 0; i < 40; ++i) Press(*s.frame, 'R');
    s.frame->SetSelect(false);
    s.frame->SetSelect(true);
    EXPECT_EQ(Current(*s.frame), 41);
    EXPECT_EQ(s.frame->GetSelIndex(), 41);
    ASSERT_TRUE(s.frame->SetSelectCtl(900));
    s.headless.run(0.2);
    EXPECT_EQ(s.frame->GetSelIndex(), 900);
    EXPECT_TRUE(s.frame->GetCtl(901)) << "its neighbour came near with it";
    EXPECT_FALSE(s.frame->GetCtl(41)) << "the item left behind lost its control";
    EXPECT_TRUE(s.frame->GetItem(41)) << "and kept its record";
    ASSERT_TRUE(Press(*s.frame, 'L'));
    EXPECT_EQ(Current(*s.frame), 899);
    s.frame->RemoveAll();
    EXPECT_EQ(s.frame->GetCtlCount(), 0);
    EXPECT_TRUE(s.frame->GetChildList().empty());
}

// A reply of more items than the model holds keeps the first FrameModel::kMaxItems, every
// one of them reachable, says so once, and costs no more controls than a short list.
TEST_F(VirtualGridTest, ARowOverTheModelsLimitKeepsWhatFitsAllReachable) {
    const Layout l{"topic", enFrameType_SingleLine, {1750, 530}, {350, 500}, enCtlType_TV, 0};
    Screen s(l);
    const int over = static_cast<int>(FrameModel::kMaxItems) + 50;
    s.BuildFromRecords(over);
    EXPECT_EQ(s.frame->GetCtlCount(), static_cast<int>(FrameModel::kMaxItems));
    const auto& lines = s.headless.engine.log.captured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "TVFrame 7: controls left out: more than " + std::to_string(FrameModel::kMaxItems) + " items"),
              1);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(s.frame->AddItems({Record(over + 1)}), 0) << "a full frame takes no more";
    EXPECT_EQ(lines.size(), 1u) << "and says so only once";
    s.frame->SetSelect(true);
    const int last = static_cast<int>(FrameModel::kMaxItems);
    ASSERT_TRUE(s.frame->SetSelectCtl(last));
    EXPECT_FALSE(Press(*s.frame, 'R')) << "the last kept item ends the row";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Press(*s.frame, 'L'));
    EXPECT_EQ(Current(*s.frame), last - 20);
    ExpectOnlyNearControls(s, l, "near the end");
    EXPECT_LT(s.asked.size(), 3u * TVFrame::kMinWindowCtls);
}

// Thousands of tiles piled on one spot of a Free frame: the ones drawn on top get
// controls, up to a few hundred, with one line in the log; every key stays a few controls'
// work and the focus still reaches what the grid places let it.
TEST_F(VirtualGridTest, AThousandsHighPileCostsAFewHundredControls) {
    auto frame = Frame(101, enFrameType_Free);
    frame->SetCtlSize({1920, 900});
    engine.log.startCapture();
    int asked = 0;
    frame->SetPictureCallBack([&](const FrameItem&, const TVCtlBasePtr&) { ++asked; });
    std::vector<FrameItem> pile;
    for (int i = 1; i <= 5000; ++i) {
        FrameItem item = Record(i);
        item.type = enCtlType_Free;
        item.pos = {50, 100};
        item.size = {400, 600};
        item.grid = {1, i % 2 + 1, 1, 1};
        pile.push_back(std::move(item));
    }
    EXPECT_EQ(frame->AddItems(std::move(pile)), 5000);
    EXPECT_EQ(frame->GetChildList().size(), TVFrame::kMaxWindowCtls);
    EXPECT_EQ(asked, static_cast<int>(TVFrame::kMaxWindowCtls));
    EXPECT_EQ(frame->GetChildList().back()->GetCtlID(), 5000) << "the tile drawn on top has its control";
    EXPECT_EQ(engine.log.captured(),
              std::vector<std::string>{"TVFrame 101: items without a control: more than 256 near the screen"});
    frame->SetSelect(true);
    EXPECT_EQ(CurrentId(*frame), 1) << "the first item takes the focus, control or not";
    for (int i = 0; i < 20; ++i) Press(*frame, i % 2 ? 'L' : 'R');
    EXPECT_EQ(CurrentId(*frame), 2) << "left from column 2 reaches the first tile of column 1";
    EXPECT_LE(frame->GetChildList().size(), TVFrame::kMaxWindowCtls + 1);
    EXPECT_EQ(engine.log.captured().size(), 1u);
}

} // namespace
} // namespace toolkit_testing
