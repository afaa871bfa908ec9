/*
 * Builds small scenes of main frames and checks the JSON that dumpMainFrames makes of them. The
 * first test links main frames, frames and controls, moves the focus with arrow presses, lets the
 * engine run and then compares the dump with values worked out from the sizes and positions it
 * set. The second checks which main frames stay out of the dump. The engine, the Frame, Tile and
 * Grid builders and the event log come from the shared ToolkitTest fixture.
 */
#include "KeyPress.h"
#include "ToolkitFixture.h"
#include "toolkit/UiDump.h"

namespace toolkit_testing {
namespace {

using UiDumpTest = ToolkitTest;

TEST_F(UiDumpTest, ListsEveryMainFrameInTheSceneWithItsFramesAndControls) {
    auto scene = engine::Scene::create("HomeScene");
    auto root = engine::Layer::create();
    scene->addChild(root);
    // A widget's own main frame, deeper in the tree and added first, must still come second.
    auto holder = engine::Node::create();
    // The holder puts the widget's layer one level deeper than main's. As the widget is also
    // created first, neither creation order nor a depth-first walk would put main at index 0.
    root->addChild(holder);
    auto widget = CreateTVMainFrame(engine);
    holder->addChild(widget->GetLayer());
    auto main = CreateTVMainFrame(engine);
    root->addChild(main->GetLayer());

    auto title = Frame(1);
    title->SetCtlPos({50, 890});
    title->SetIndexInfo(1, 1, 1, 9);
    auto tab = Tile(1, enCtlType_Title, 1, 2, 1, 1, {197, 0}, {197, 86});
    tab->SetCtlName("推荐");
    tab->SetCtlClass(enCtlClass_NULL);
    title->AddCtl(tab);
    title->AddCtl(Tile(2, enCtlType_Img, 0, 0, 0, 0, {197, 30}, {3, 30}));
    // Marks a control as chosen apart from the focus, so the dump must still report it once the
    // focus has moved to the grid.
    title->SetCheckCtl(1);
    main->AddFrame(title);
    // Two 266-wide tiles fill the 532-wide row, so item 3 falls on row 2, column 1, and the
    // 400-high area has room for just one row.
    auto grid = Grid(202, enFrameType_Normal, {532, 400}, {266, 400}, 3);
    grid->SetCtlPos({100, 0});
    grid->SetIndexInfo(2, 1, 1, 1);
    grid->GetCtl(3)->SetCtlClass(enCtlClass_DY);
    grid->GetCtl(3)->SetCtlName("片名");
    grid->GetCtl(3)->SetCtlTitle("副题");
    main->AddFrame(grid);
    // The first press goes from the frame on row 1 to the one on row 2, the second from the grid's
    // first row of tiles to item 3.
    ASSERT_TRUE(main->OnEventArrowDown());
    ASSERT_TRUE(main->OnEventArrowDown()); // the grid scrolls its second row into view
    // Gives the scroll and the focused tile's growth time to finish, since the rectangles below
    // are the settled ones.
    headless.run(0.2);

    nlohmann::json dump = dumpMainFrames(*scene);
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[1], (nlohmann::json{{"current", nullptr}, {"frames", nlohmann::json::array()}}));
    const auto& own = dump[0];
    EXPECT_EQ(own["current"], 202);
    // Must stop the test on a mismatch: own is const, and indexing a const JSON array past its end
    // is undefined.
    ASSERT_EQ(own["frames"].size(), 2u);
    const auto& bar = own["frames"][0];
    // Compares the whole object, so a key added to or dropped from the dump fails too. Rectangles
    // are on the screen: the tab at x 197 in a frame at x 50 gives 247.
    EXPECT_EQ(bar, (nlohmann::json{{"id", 1},
                                   {"type", enFrameType_Free},
                                   {"focused", false},
                                   {"current", 1},
                                   {"chosen", 1},
                                   {"items", 2},
                                   {"made", 2},
                                   {"currentIndex", 1},
                                   {"controls",
                                    {{{"id", 1},
                                      {"type", enCtlType_Title},
                                      {"class", 0},
                                      {"name", "推荐"},
                                      {"title", ""},
                                      {"grid", {1, 2, 1, 1}},
                                      {"rect", {247.0f, 890.0f, 197.0f, 86.0f}},
                                      {"focused", false},
                                      {"chosen", true}},
                                     {{"id", 2},
                                      {"type", enCtlType_Img},
                                      {"class", 0},
                                      {"name", ""},
                                      {"title", ""},
                                      {"grid", {0, 0, 0, 0}},
                                      {"rect", {247.0f, 920.0f, 3.0f, 30.0f}},
                                      {"focused", false},
                                      {"chosen", false}}}}}));
    const auto& list = own["frames"][1];
    EXPECT_EQ(list["focused"], true);
    EXPECT_EQ(list["current"], 3);
    // Nothing was checked in this frame, and having the focus doesn't make a control chosen.
    EXPECT_EQ(list["chosen"], nullptr);
    EXPECT_EQ(list["items"], 3);
    EXPECT_EQ(list["made"], 3);
    EXPECT_EQ(list["currentIndex"], 3);
    const auto& poster = list["controls"][2];
    EXPECT_EQ(poster["class"], enCtlClass_DY);
    EXPECT_EQ(poster["name"], "片名");
    EXPECT_EQ(poster["title"], "副题");
    EXPECT_EQ(poster["grid"], (nlohmann::json{2, 1, 1, 1}));
    EXPECT_EQ(poster["focused"], true);
    // Scrolled up by a row and grown by 5 %: drawn from (100, 0), 279.3 x 420.
    EXPECT_NEAR(poster["rect"][0].get<double>(), 100, 1e-3);
    EXPECT_NEAR(poster["rect"][1].get<double>(), 0, 1e-3);
    EXPECT_NEAR(poster["rect"][2].get<double>(), 279.3, 1e-3);
    EXPECT_NEAR(poster["rect"][3].get<double>(), 420, 1e-3);
    // Row 1 stood at y 0 and has moved up by one 400-high row.
    EXPECT_NEAR(list["controls"][0]["rect"][1].get<double>(), 400, 1e-3);
}

TEST_F(UiDumpTest, MainFramesOutsideTheSceneOrAlreadyGoneAreNotListed) {
    auto scene = engine::Scene::create("DianYingScene");
    // Stays alive through both dumps, so it is left out only because its layer was never added to
    // the scene.
    auto elsewhere = CreateTVMainFrame(engine);
    EXPECT_EQ(dumpMainFrames(*scene), nlohmann::json::array());
    {
        auto gone = CreateTVMainFrame(engine);
        scene->addChild(gone->GetLayer()); // the layer outlives its main frame
    }
    EXPECT_EQ(dumpMainFrames(*scene), nlohmann::json::array());
}

} // namespace
} // namespace toolkit_testing
