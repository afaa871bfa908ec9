#include "KeyPress.h"
#include "ToolkitFixture.h"
#include "toolkit/LayoutBuild.h"

namespace toolkit_testing {
namespace {

struct MainStep {
    char key;
    bool handled;
    int frame; // id of the current frame
    int row, column; // the main grid's current place
    Events events;
};

class MainFrameTest : public ToolkitTest {
protected:
    TVMainFramePtr main = CreateTVMainFrame(engine);

    void SetUp() override {
        main->SetClickedCallBack(log.mainCallback());
        main->SetEdgeCallBack(log.edgeCallback());
    }

    TVFramePtr Placed(TVFramePtr frame, int row, int column, int rows = 1, int columns = 1) {
        frame->SetIndexInfo(row, column, rows, columns);
        return frame;
    }

    void Play(const std::vector<MainStep>& steps) {
        int n = 0;
        for (const auto& s : steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++n << " key " << s.key);
            EXPECT_EQ(Press(*main, s.key), s.handled);
            ASSERT_NE(main->GetSelFrame(), nullptr);
            EXPECT_EQ(main->GetSelFrame()->GetCtlID(), s.frame);
            EXPECT_EQ(main->GetCroIndex(), s.row);
            EXPECT_EQ(main->GetVerIndex(), s.column);
            EXPECT_EQ(log.take(), s.events);
            for (const auto& frame : main->GetFrameList())
                EXPECT_EQ(frame->GetSelect(), frame == main->GetSelFrame()) << "frame " << frame->GetCtlID();
        }
    }

    // The home-scene shape: a title bar over a one-column menu and a 3 x 2 grid.
    void BuildThreeFrameScreen() {
        auto title = Placed(Frame(1), 1, 1, 1, 9);
        title->AddCtl(Tile(13, enCtlType_Title, 1, 1));
        title->AddCtl(Tile(1, enCtlType_Title, 1, 2));
        main->AddFrame(title);
        main->AddFrame(Placed(Grid(2, enFrameType_Normal, {100, 300}, {100, 100}, 3, enCtlType_Menu), 2, 1));
        main->AddFrame(Placed(Grid(3, enFrameType_Normal, {300, 200}, {100, 100}, 6), 2, 2));
        ASSERT_EQ(log.take(), (Events{FrameEv(1, 0, 13)})); // the first frame takes the focus
    }
};

TEST_F(MainFrameTest, ThreeFrameGridMovesBetweenFramesAndRemembersTheColumn) {
    BuildThreeFrameScreen();
    Play({
        {'D', true, 2, 2, 1, {FrameEv(1, 0, 13), FrameEv(2, 0, 1), MainEv(2, 2)}},
        {'R', true, 3, 2, 2, {FrameEv(2, 0, 1), FrameEv(3, 0, 1), MainEv(4, 3)}},
        {'R', true, 3, 2, 2, {FrameEv(3, 4, 2), MainEv(4, 3)}}, // handled inside the grid
        {'R', true, 3, 2, 2, {FrameEv(3, 4, 3), MainEv(4, 3)}},
        {'R', false, 3, 2, 2, {MainEv(4, -1), EdgeEv(4)}}, // the screen's right edge
        {'U', true, 1, 1, 2, {FrameEv(3, 0, 3), FrameEv(1, 0, 13), MainEv(1, 1)}},
        {'U', false, 1, 1, 2, {MainEv(1, -1), EdgeEv(1)}},
        {'D', true, 3, 2, 2, {FrameEv(1, 0, 13), FrameEv(3, 0, 3), MainEv(2, 3)}}, // back to the grid
        {'L', true, 3, 2, 2, {FrameEv(3, 3, 2), MainEv(3, 3)}},
        {'L', true, 3, 2, 2, {FrameEv(3, 3, 1), MainEv(3, 3)}},
        // Into the menu: it gets one left key of its own, which does nothing in one column.
        {'L', true, 2, 2, 1, {FrameEv(3, 0, 1), FrameEv(2, 0, 1), MainEv(3, 2)}},
        {'L', false, 2, 2, 1, {MainEv(3, -1), EdgeEv(3)}},
        {'U', true, 1, 1, 1, {FrameEv(2, 0, 1), FrameEv(1, 0, 13), MainEv(1, 1)}},
        {'D', true, 2, 2, 1, {FrameEv(1, 0, 13), FrameEv(2, 0, 1), MainEv(2, 2)}},
        {'E', true, 2, 2, 1, {FrameEv(2, 5, 1), MainEv(5, 2)}}, // enter reaches the page twice
        {'B', true, 2, 2, 1, {FrameEv(2, 6, 1), MainEv(6, 2)}},
    });
}

TEST_F(MainFrameTest, SetSelectFrameResetsTheColumnAndSendsOnlySelectionEvents) {
    BuildThreeFrameScreen();
    main->SetSelectFrame(3);
    EXPECT_EQ(log.take(), (Events{FrameEv(1, 0, 13), FrameEv(3, 0, 1)}));
    main->SetSelectFrame(1);
    EXPECT_EQ(main->GetVerIndex(), 1);
    log.take();
    Play({{'D', true, 2, 2, 1, {FrameEv(1, 0, 13), FrameEv(2, 0, 1), MainEv(2, 2)}}});
    main->SetSelectFrame(2); // the current frame: focus taken away and given back
    EXPECT_EQ(log.take(), (Events{FrameEv(2, 0, 1), FrameEv(2, 0, 1)}));
    main->SetSelectFrame(99);
    EXPECT_EQ(main->GetSelFrame()->GetCtlID(), 2);
    EXPECT_EQ(log.take(), Events{});
}

TEST_F(MainFrameTest, LeftIntoAFrameAlsoStepsLeftInsideItBeforeTheMainFrameReports) {
    auto right = Placed(Frame(5), 1, 2);
    right->AddCtl(Tile(1, enCtlType_Film, 1, 1));
    auto left = Placed(Frame(4), 1, 1);
    left->AddCtl(Tile(1, enCtlType_Film, 1, 1));
    left->AddCtl(Tile(2, enCtlType_Film, 1, 2));
    ASSERT_TRUE(left->SetSelectCtl(2)); // remembered on its right-hand tile
    main->AddFrame(right);
    main->AddFrame(left);
    log.take();
    Play({{'L', true, 4, 1, 1, {FrameEv(5, 0, 1), FrameEv(4, 0, 2), FrameEv(4, 3, 1), MainEv(3, 4)}}});
    // The right key is not passed on: the new frame keeps its remembered tile.
    ASSERT_TRUE(left->SetSelectCtl(2));
    Play({{'R', true, 5, 1, 2, {FrameEv(4, 0, 2), FrameEv(5, 0, 1), MainEv(4, 5)}}});
}

TEST_F(MainFrameTest, ScriptFramesTakeEnterOnceAndTheirOwnLeftKey) {
    main->AddFrame(Placed(Grid(1, enFrameType_Normal, {100, 100}, {100, 100}, 1), 1, 2));
    main->AddFrame(CreateScriptFrame(engine, 7, log.frameCallback(7), 1, 1, 1, 1));
    log.take();
    Play({
        {'L', true, 7, 1, 1, {FrameEv(1, 0, 1), FrameEv(7, 0, 1), FrameEv(7, 3, 1), MainEv(3, 7)}},
        {'E', true, 7, 1, 1, {FrameEv(7, 5, 1)}}, // the main frame stays silent
        {'B', true, 7, 1, 1, {FrameEv(7, 6, 1)}},
        {'R', true, 7, 1, 1, {FrameEv(7, 4, 1), MainEv(4, 7)}}, // a Script frame never lets go by a key
    });
    main->SetSelectFrame(1);
    EXPECT_EQ(main->GetSelFrame()->GetCtlID(), 1);
}

TEST_F(MainFrameTest, GridPlacesDecideTheWayAcrossGapsSpansAndEmptyFrames) {
    // Row 1: frame 1. Row 2: nothing. Rows 3-4: a tall frame 3 at column 1 beside frames
    // at (3, 2) and (4, 2). Row 5: a frame without children.
    main->AddFrame(Placed(Grid(1, enFrameType_Normal, {200, 100}, {100, 100}, 2), 1, 1, 1, 2));
    main->AddFrame(Placed(Grid(3, enFrameType_Normal, {100, 100}, {100, 100}, 1), 3, 1, 2, 1));
    main->AddFrame(Placed(Grid(4, enFrameType_Normal, {100, 100}, {100, 100}, 1), 3, 2));
    main->AddFrame(Placed(Grid(5, enFrameType_Normal, {100, 100}, {100, 100}, 1), 4, 2));
    main->AddFrame(Placed(Grid(6, enFrameType_Normal, {100, 100}, {100, 100}, 0), 5, 1));
    log.take();
    Play({
        {'D', true, 3, 4, 1, {FrameEv(1, 0, 1), FrameEv(3, 0, 1), MainEv(2, 3)}}, // row 2 crossed
        {'R', true, 5, 4, 2, {FrameEv(3, 0, 1), FrameEv(5, 0, 1), MainEv(4, 5)}}, // on row 4, not 3
        {'L', true, 3, 4, 1, {FrameEv(5, 0, 1), FrameEv(3, 0, 1), MainEv(3, 3)}},
        {'D', true, 6, 5, 1, {FrameEv(3, 0, 1), MainEv(2, 6)}}, // an empty frame takes the focus silently
        {'R', false, 6, 5, 1, {MainEv(4, -1), EdgeEv(4)}},
        {'E', true, 6, 5, 1, {MainEv(5, 6)}},
        {'U', true, 3, 3, 1, {FrameEv(3, 0, 1), MainEv(1, 3)}}, // and lets it go at the next arrow
    });
}

TEST_F(MainFrameTest, EdgesOfTheMainGridReportMinusOne) {
    main->AddFrame(Placed(Grid(1, enFrameType_Normal, {100, 100}, {100, 100}, 1), 32, 1));
    log.take();
    Play({
        {'D', false, 1, 32, 1, {MainEv(2, -1), EdgeEv(2)}},
        {'U', false, 1, 32, 1, {MainEv(1, -1), EdgeEv(1)}},
        {'L', false, 1, 32, 1, {MainEv(3, -1), EdgeEv(3)}},
        {'R', false, 1, 32, 1, {MainEv(4, -1), EdgeEv(4)}},
    });
}

TEST_F(MainFrameTest, AMainFrameWithoutFramesAnswersEveryKeyWithoutAFrame) {
    for (auto [key, type, handled] : {std::tuple{'U', 1, false}, {'D', 2, false}, {'L', 3, false}, {'R', 4, false},
                                      {'E', 5, true}, {'B', 6, true}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Press(*main, key), handled);
        // Enter and back name no frame either, but they are no edge: only an arrow is.
        Events expected{MainEv(type, -1)};
        if (!handled) expected.push_back(EdgeEv(type));
        EXPECT_EQ(log.take(), expected);
    }
    EXPECT_FALSE(main->OnKey(engine::Key::Menu)); // not a main frame's key: nothing is sent
    EXPECT_EQ(log.take(), Events{});
    EXPECT_EQ(main->GetSelFrame(), nullptr);
}

// A frame with nothing to focus next to a tile: whether an arrow may take the focus there.
struct Neighbour {
    const char* what;
    bool keep; // SetKeepFocusOnATile
    bool entered;
};

std::ostream& operator<<(std::ostream& os, const Neighbour& n) {
    return os << n.what << (n.keep ? ", kept" : ", free");
}

class KeepFocusTest : public MainFrameTest, public testing::WithParamInterface<Neighbour> {
protected:
    // One tile in frame 5 at (2, 2), and a neighbour of the kind under test on every side.
    void BuildCross(const std::string& kind) {
        auto centre = Placed(Frame(5), 2, 2);
        centre->AddCtl(Tile(1, enCtlType_Film, 1, 1));
        main->AddFrame(centre);
        const std::tuple<int, int, int> sides[] = {{1, 1, 2}, {2, 3, 2}, {3, 2, 1}, {4, 2, 3}}; // id, row, column
        for (auto [id, row, column] : sides) {
            TVFramePtr frame;
            if (kind == "script") { // its one child is an unfocusable filler
                frame = CreateScriptFrame(engine, id, log.frameCallback(id), row, column, 1, 1);
            } else {
                frame = Placed(Frame(id), row, column);
                if (kind == "pictures") {
                    frame->AddCtl(Tile(1, enCtlType_Img, 1, 1));
                    frame->AddCtl(Tile(2, enCtlType_Tex, 1, 2));
                } else if (kind == "tile") {
                    frame->AddCtl(Tile(1, enCtlType_Film, 1, 1));
                }
            }
            main->AddFrame(frame);
        }
        log.take();
    }
};

TEST_P(KeepFocusTest, AnArrowEntersAFrameWithNothingToFocusOnlyWhenAllowed) {
    const Neighbour& n = GetParam();
    for (auto [key, side, type] : {std::tuple{'U', 1, 1}, {'D', 2, 2}, {'L', 3, 3}, {'R', 4, 4}}) {
        SCOPED_TRACE(testing::Message() << n.what << " key " << key);
        main = CreateTVMainFrame(engine);
        SetUp();
        main->SetKeepFocusOnATile(n.keep);
        BuildCross(n.what);
        EXPECT_TRUE(Press(*main, key));
        EXPECT_EQ(main->GetSelFrame()->GetCtlID(), n.entered ? side : 5);
        Events events = log.take();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), MainEv(type, n.entered ? side : 5));
        if (!n.entered) {
            EXPECT_EQ(events.size(), 1u) << "the focus stays without selection events";
        }
        EXPECT_TRUE(main->GetFrame(5)->GetSelect() != n.entered);
    }
}

INSTANTIATE_TEST_SUITE_P(Neighbours, KeepFocusTest,
                         testing::Values(Neighbour{"empty", true, false}, Neighbour{"pictures", true, false},
                                         Neighbour{"script", true, true}, Neighbour{"tile", true, true},
                                         Neighbour{"empty", false, true}, Neighbour{"pictures", false, true}),
                         [](const auto& info) {
                             return std::string(info.param.what) + (info.param.keep ? "Kept" : "Free");
                         });

TEST_F(MainFrameTest, AFocusKeptFromAnEmptyFrameStartsAgainFromTheFirstRowOfItsFrame) {
    // A tall frame 2 (rows 2-3) beside a tile frame 3 at (2, 2) and an empty frame 4 at (3, 2).
    main->SetKeepFocusOnATile(true);
    main->AddFrame(Placed(Grid(1, enFrameType_Normal, {100, 100}, {100, 100}, 1), 1, 1));
    main->AddFrame(Placed(Grid(2, enFrameType_Normal, {100, 100}, {100, 100}, 1), 2, 1, 2, 1));
    main->AddFrame(Placed(Grid(3, enFrameType_Normal, {100, 100}, {100, 100}, 1), 2, 2));
    main->AddFrame(Placed(Frame(4), 3, 2));
    log.take();
    Play({
        {'D', true, 2, 3, 1, {FrameEv(1, 0, 1), FrameEv(2, 0, 1), MainEv(2, 2)}}, // on its lower row
        {'R', true, 2, 2, 1, {MainEv(4, 2)}}, // the empty frame is passed by, back on row 2
        {'R', true, 3, 2, 2, {FrameEv(2, 0, 1), FrameEv(3, 0, 1), MainEv(4, 3)}},
    });
}

// The edge callback is how a page turns at its edges, rebuilding itself and its main frame.
TEST_F(MainFrameTest, AnEdgeCallbackMayDropTheMainFrameThatCallsIt) {
    main->AddFrame(Placed(Grid(1, enFrameType_Normal, {100, 100}, {100, 100}, 1), 1, 1));
    std::weak_ptr<TVMainFrame> watched = main;
    int edges = 0;
    main->SetEdgeCallBack([this, &edges](engine::Key) {
        ++edges;
        main->SetEdgeCallBack(nullptr); // replaces itself while it runs
        main = CreateTVMainFrame(engine);
    });
    TVMainFrame* pressed = main.get();
    EXPECT_FALSE(pressed->OnKey(engine::Key::Left));
    EXPECT_EQ(edges, 1);
    EXPECT_TRUE(watched.expired());
}

TEST_F(MainFrameTest, RemovingFramesLeavesTheTableUntilItIsRebuilt) {
    BuildThreeFrameScreen();
    auto grid = main->GetFrame(3);
    EXPECT_TRUE(main->RemoveFrame(3));
    EXPECT_FALSE(main->RemoveFrame(3));
    EXPECT_EQ(main->GetFrame(3), nullptr);
    EXPECT_EQ(grid->GetLayer()->parent(), nullptr);
    EXPECT_EQ(main->GetMaxVerIndexInCro(2), 2);
    main->ResetIndexInfo();
    EXPECT_EQ(main->GetMaxVerIndexInCro(2), 1);
    EXPECT_EQ(main->GetMaxVerIndexInCro(1), 9);
}

TEST_F(MainFrameTest, AFrameWithoutAGridPlaceDoesNotLeaveTwoFramesFocused) {
    main->AddFrame(Grid(1, enFrameType_Normal, {100, 100}, {100, 100}, 1)); // place (0, 0)
    main->AddFrame(Placed(Grid(2, enFrameType_Normal, {100, 100}, {100, 100}, 1), 1, 1));
    EXPECT_EQ(main->GetSelFrame()->GetCtlID(), 1);
    EXPECT_TRUE(main->GetFrame(1)->GetSelect());
    EXPECT_FALSE(main->GetFrame(2)->GetSelect());
}

TEST_F(MainFrameTest, BackgroundIsReplacedAndFramesAreDrawnInTheOrderAdded) {
    main->SetBackImage("Common/MainFrameBK.png");
    auto first = main->GetBackImage();
    main->SetBackImage("Common/MainFrameBK.png");
    EXPECT_EQ(first->parent(), nullptr);
    main->AddFrame(Placed(Frame(1), 1, 1));
    main->AddFrame(Placed(Frame(2), 1, 2));
    const auto& children = main->GetLayer()->children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], main->GetBackImage());
    EXPECT_EQ(children[1], main->GetFrame(1)->GetLayer());
    EXPECT_EQ(children[2], main->GetFrame(2)->GetLayer());
}

// Pages rebuild their frames from inside callbacks: whatever a callback removes, the key
// that caused it must finish without touching freed memory (the sanitizer build checks).
TEST_F(MainFrameTest, CallbacksMayRemoveAndEmptyTheFramesThatCallThem) {
    {
        auto grid = Placed(Grid(1, enFrameType_Normal, {300, 100}, {100, 100}, 3), 1, 1);
        grid->SetClickedCallBack([this, g = std::weak_ptr<TVFrame>(grid)](int key, int, int) {
            if (key == kKeyRight) {
                if (auto frame = g.lock()) frame->RemoveAll();
                main->RemoveFrame(1);
            }
        });
        main->AddFrame(grid);
    }
    main->SetClickedCallBack([this](int, int, int) {
        main->RemoveFrame(2);
        main->SetClickedCallBack(nullptr); // a callback replacing itself while it runs
    });
    main->AddFrame(Placed(Grid(2, enFrameType_Normal, {100, 100}, {100, 100}, 1), 1, 2));
    std::weak_ptr<TVFrame> watched = main->GetFrame(1);
    EXPECT_TRUE(main->OnEventArrowRight());
    EXPECT_EQ(main->GetFrame(1), nullptr);
    EXPECT_EQ(main->GetFrame(2), nullptr);
    headless.run(0.2);
    EXPECT_TRUE(main->OnEventEnter()); // the removed frame is still current until a page moves on
    EXPECT_TRUE(watched.expired() || watched.lock()->GetCtlCount() == 0);
}

} // namespace
} // namespace toolkit_testing
