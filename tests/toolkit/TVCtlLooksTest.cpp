/*
 * Checks where the parts of a tile lie and which of them show, for one control type after another,
 * in a y-up coordinate system. A test places a tile in the fixture's frame, sets its texts and
 * pictures, and calls UpdateCtl to lay it out. SetSelect and SetCheck then switch focus and
 * choice, and the test reads rectangles, colours and visibility back from the parts. The last test
 * instead renders a scene and measures the lit pixels of two screenshots.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "ToolkitFixture.h"

namespace toolkit_testing {
namespace {

// The default tolerance absorbs float rounding in products such as 0.9 x 266, while a shift of
// even a tenth of a point still fails.
void ExpectRectNear(const engine::Rect& actual, const engine::Rect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
    EXPECT_NEAR(actual.h, expected.h, tolerance);
}

// A null part counts as not shown, so EXPECT_FALSE(Shown(...)) also passes for a part that was
// never made. Where the part has to exist, a test must check the pointer as well.
bool Shown(const std::shared_ptr<engine::Node>& part) { return part && part->isShownOnScreen(); }

// Gives every test its own frame, which has no focus unless the test asks for it, so adding a tile
// does not focus it.
class CtlLooksTest : public ToolkitTest {
protected:
    // A Free frame at (40, 60) holding one tile at (100, 50): the tile's corner is at (140, 110).
    TVFramePtr frame = Frame(1);
    static constexpr engine::Vec2 kCorner{140, 110};

    void SetUp() override { frame->SetCtlPos({40, 60}); }

    // Adds the tile but does not lay it out: the caller sets grade, kind or picture first and then
    // calls UpdateCtl. All tiles from here share one position, so several in a test lie on top of
    // each other.
    TVCtlBasePtr Placed(int type, engine::Size size, const std::string& name = "") {
        auto ctl = CreateTVCtlBase(engine);
        // Id and column both come from the count before the tile is added, so a second tile gets
        // id 2 and column 2 in row 1 and no grid cell is used twice.
        ctl->SetCtlID(static_cast<int>(frame->GetCtlCount()) + 1);
        ctl->SetCtlType(type);
        ctl->SetCtlPos({100, 50});
        ctl->SetCtlSize(size);
        if (!name.empty()) ctl->SetCtlName(name);
        ctl->SetIndexInfo(1, frame->GetCtlCount() + 1, 1, 1);
        frame->AddCtl(ctl);
        return ctl;
    }
};

TEST_F(CtlLooksTest, FilmTileShowsItsPosterNameAndGradeAndGrowsFivePercentWhenFocused) {
    auto film = Placed(enCtlType_Film, {266, 400}, "电影名");
    film->SetCtlGrade("9.1");
    film->SetCtlKind(enCtlKind_New);
    film->UpdateCtl();
    const float x = kCorner.x, y = kCorner.y;
    // The poster is 90 % x 75 % of the tile, 239.4 x 300, centred 133 across and 228 up. It
    // therefore spans 13.3 to 252.7 across and 78 to 378 up, which leaves the strip below it for
    // the name at 20.
    ExpectRectNear(WorldRect(*film->GetImgBack()), {x + 133 - 119.7f, y + 228 - 150, 239.4f, 300});
    engine::Rect name = WorldRect(*film->GetNameLabel());
    EXPECT_NEAR(name.y, y + 20, 0.01);
    EXPECT_NEAR(name.x + name.w / 2, x + 133, 0.01);
    EXPECT_GT(name.w, 0); // the text was rendered
    engine::Rect grade = WorldRect(*film->GetGradeLabel());
    // The number ends at 239.4 and its background at 0.94 x 266 = 250.04, so the background
    // reaches 10.64 points further right. Both start at the same height.
    EXPECT_NEAR(grade.right(), x + 0.9f * 266, 0.01);
    EXPECT_NEAR(grade.y, y + 80, 0.01);
    engine::Rect gradeBack = WorldRect(*film->GetImgGrade()); // 70 % x 30 % of a 120 x 130 picture
    ExpectRectNear(gradeBack, {x + 0.94f * 266 - 84, y + 80, 84, 39});
    engine::Rect badge = WorldRect(*film->GetImgKind());
    // The badge sits flush in the upper right corner of the cell, not of the poster, whose top is
    // 22 points lower.
    EXPECT_NEAR(badge.right(), x + 266, 0.01);
    EXPECT_NEAR(badge.top(), y + 400, 0.01);
    EXPECT_FALSE(Shown(film->GetImgSelect()));
    EXPECT_FALSE(Shown(film->GetBottomBG()));
    EXPECT_FALSE(Shown(film->GetTitleLabel()));

    film->SetSelect(true);
    // 266 x 1.05 = 279.3 and 400 x 1.05 = 420. The bottom-left corner stays put, so the tile grows
    // to the right and upwards only.
    ExpectRectNear(CtlRect(*film), {x, y, 279.3f, 420});
    ExpectRectNear(WorldRect(*film->GetImgSelect()), {x, y, 279.3f, 420}); // the focus picture fills it
    EXPECT_TRUE(Shown(film->GetImgSelect()));
    EXPECT_EQ(film->GetLayer()->localZOrder(), 1); // over its neighbours
    film->SetSelect(false);
    ExpectRectNear(CtlRect(*film), {x, y, 266, 400});
    EXPECT_EQ(film->GetLayer()->localZOrder(), 0);
    EXPECT_FALSE(Shown(film->GetImgSelect()));
}

TEST_F(CtlLooksTest, TvTileTradesItsNameForTitleAndRemarkWhileFocused) {
    // Built by hand because Placed would add it to a frame without the focus. Here the focus comes
    // from AddCtl, and the later UpdateCtl has to lay the tile out in its focused look.
    auto tv = CreateTVCtlBase(engine);
    tv->SetCtlType(enCtlType_TV);
    tv->SetCtlSize({266, 400});
    tv->SetIndexInfo(1, 1, 1, 1);
    tv->SetCtlName("剧名");
    tv->SetCtlTitle("剧名");
    tv->SetCtlRemark("更新至12集");
    tv->SetCtlKind(enCtlKind_ZuanTi);
    frame->SetSelect(true);
    frame->AddCtl(tv); // takes the focus before it is laid out
    ASSERT_TRUE(tv->GetSelect());
    tv->UpdateCtl();
    EXPECT_FALSE(Shown(tv->GetNameLabel()));
    EXPECT_TRUE(Shown(tv->GetTitleLabel()));
    EXPECT_TRUE(Shown(tv->GetRemarkLabel()));
    // Positions in the tile's own frame: the layer is grown 5 % while focused.
    EXPECT_NEAR(tv->GetTitleLabel()->boundingBox().y, 0.095f * 400, 0.01);
    EXPECT_NEAR(tv->GetRemarkLabel()->boundingBox().y, 0.02f * 400, 0.01);
    // Within the tile the badge ends at 254.03 across and 378 up. A world rectangle would have
    // these values multiplied by 1.05.
    engine::Rect badge = tv->GetImgKind()->boundingBox();
    EXPECT_NEAR(badge.right(), 0.955f * 266, 0.01);
    EXPECT_NEAR(badge.top(), 0.945f * 400, 0.01);
    tv->SetSelect(false);
    EXPECT_TRUE(Shown(tv->GetNameLabel()));
    EXPECT_FALSE(Shown(tv->GetTitleLabel()));
    EXPECT_FALSE(Shown(tv->GetRemarkLabel()));
}

TEST_F(CtlLooksTest, TitleTileGrowsByTwentyPointsEachWayAndShowsChoiceByItsPicture) {
    auto title = Placed(enCtlType_Title, {197, 86});
    title->SetCtlImagePath("Common/Option_Btn_1_1.png");
    title->UpdateCtl();
    ExpectRectNear(WorldRect(*title->GetImgBack()), {kCorner.x, kCorner.y, 197, 86});
    EXPECT_FALSE(Shown(title->GetImgCheck()));
    EXPECT_FALSE(Shown(title->GetImgSelect())); // focus shows by size alone
    title->SetSelect(true);
    // The growth is a fixed 20 points per side length, so the two scales differ: about 1.10 across
    // and 1.23 up. The corner moves left and down by just these factors, to about (138.9, 108.8).
    const float sx = 217.0f / 197, sy = 106.0f / 86;
    ExpectRectNear(CtlRect(*title), {kCorner.x - sx, kCorner.y - sy, 217, 106});
    title->SetSelect(true); // again: the tile must not creep further
    ExpectRectNear(CtlRect(*title), {kCorner.x - sx, kCorner.y - sy, 217, 106});
    EXPECT_EQ(title->GetLayer()->localZOrder(), 1);
    title->SetCheck(true);
    EXPECT_TRUE(Shown(title->GetImgCheck()));
    // With both pictures present, the choice must be drawn beneath the focus.
    EXPECT_LT(title->GetImgCheck()->localZOrder(), title->GetImgSelect()->localZOrder());
    title->SetSelect(false);
    // Losing the focus must restore the exact corner as well as the size, or the tile would drift
    // with each visit.
    ExpectRectNear(CtlRect(*title), {kCorner.x, kCorner.y, 197, 86});
    title->UpdateCtl(); // laid out again while chosen
    EXPECT_TRUE(Shown(title->GetImgCheck()));
    title->SetCheck(false);
    EXPECT_FALSE(Shown(title->GetImgCheck()));
}

TEST_F(CtlLooksTest, FilterHighlightIsFiftyPointsPerCharacterAndShownOnlyWithTheFocus) {
    struct Case {
        const char* name;
        float width;
    };
    // Four Chinese characters give 4 x 50 = 200, while two ASCII letters count as one character
    // and an odd letter adds nothing: "abc" gives 50 and "abcd" 100. Only the first entry names
    // Case, which fixes the element type for the rest.
    for (auto c : {Case{"动作喜剧", 200}, {"abc", 50}, {"ab", 50}, {"abcd", 100}, {"全部", 100}}) {
        SCOPED_TRACE(c.name);
        auto filter = Placed(enCtlType_Filter, {240, 60}, c.name);
        filter->UpdateCtl();
        EXPECT_EQ(filter->GetNameLabel()->fontSize(), 35);
        engine::Rect highlight = filter->GetBottomBG()->boundingBox();
        // The highlight is centred in the 240-point tile and takes its full height: a width of 200
        // starts at 120 - 100 = 20.
        ExpectRectNear(highlight, {120 - c.width / 2, 0, c.width, 60});
        EXPECT_FALSE(Shown(filter->GetBottomBG()));
        filter->SetSelect(true);
        EXPECT_TRUE(Shown(filter->GetBottomBG()));
        EXPECT_EQ(filter->GetLayer()->scaleX(), 1.0f); // no growth for a filter option
        filter->SetCheck(true);
        EXPECT_EQ(filter->GetNameLabel()->color(), (engine::Color3B{0, 174, 255}));
        filter->SetCheck(false);
        EXPECT_EQ(filter->GetNameLabel()->color(), engine::kWhite);
    }
}

TEST_F(CtlLooksTest, FreeTileShowsThePlaceholderUntilItsPictureArrives) {
    auto tile = Placed(enCtlType_Free, {400, 300});
    tile->UpdateCtl();
    ExpectRectNear(WorldRect(*tile->GetImgBack()), {kCorner.x, kCorner.y, 400, 300});
    EXPECT_EQ(tile->GetImgBack()->imageName(), "Common/ImgReady.png");
    ASSERT_NE(tile->GetImgLogo(), nullptr);
    // The side of the square is the tile's height, 300, which leaves (400 - 300) / 2 = 50 points
    // on either side.
    ExpectRectNear(WorldRect(*tile->GetImgLogo()), {kCorner.x + 50, kCorner.y, 300, 300}); // centred square
    EXPECT_TRUE(Shown(tile->GetImgLogo()));
    // The focus picture stands out 5 points on all four sides, hence 400 + 10 by 300 + 10.
    ExpectRectNear(tile->GetImgSelect()->boundingBox(), {-5, -5, 410, 310});

    EXPECT_TRUE(tile->SetPicture("Common/Box.png"));
    EXPECT_EQ(tile->GetImgLogo(), nullptr);
    EXPECT_EQ(tile->GetImgBack()->imageName(), "Common/Box.png");
    ExpectRectNear(WorldRect(*tile->GetImgBack()), {kCorner.x, kCorner.y, 400, 300});
    // A null GetImgLogo does not prove that the sprite has left the layer, so the children are
    // searched for one still drawing the logo. The cast skips children that are not sprites.
    for (const auto& part : tile->GetLayer()->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(part.get());
        if (sprite && sprite->isVisible()) {
            EXPECT_NE(sprite->imageName(), "Common/ImgReadyLogo.png");
        }
    }
}

TEST_F(CtlLooksTest, MenuEntryShowsItsBackgroundWithFocusOrChoiceAndColoursTheChosenName) {
    auto menu = Placed(enCtlType_Menu, {300, 80}, "动作");
    menu->UpdateCtl();
    EXPECT_NEAR(WorldRect(*menu->GetNameLabel()).x + WorldRect(*menu->GetNameLabel()).w / 2, kCorner.x + 150, 0.01);
    EXPECT_FALSE(Shown(menu->GetImgCheck()));
    menu->SetCheck(true);
    EXPECT_EQ(menu->GetNameLabel()->color(), (engine::Color3B{93, 223, 255}));
    menu->UpdateCtl();
    EXPECT_TRUE(Shown(menu->GetImgCheck()));
    ExpectRectNear(WorldRect(*menu->GetImgCheck()), {kCorner.x, kCorner.y, 300, 80});
    menu->SetSelect(true);
    menu->SetSelect(false);
    // Losing the focus hides the background although SetCheck(false) was never called. A button
    // differs: its choice picture stays.
    EXPECT_FALSE(Shown(menu->GetImgCheck()));
}

TEST_F(CtlLooksTest, ButtonSwapsItsPicturesForFocusAndChoice) {
    auto button = Placed(enCtlType_FilmBtn, {330, 150}, "播放");
    button->SetCtlImagePath("Common/Option/bofang");
    button->UpdateCtl();
    EXPECT_TRUE(Shown(button->GetImgBack()));
    EXPECT_FALSE(Shown(button->GetNameLabel())); // the picture carries the words
    button->SetSelect(true);
    button->SetCheck(true);
    EXPECT_FALSE(Shown(button->GetImgBack()));
    EXPECT_TRUE(Shown(button->GetImgSelect()));
    EXPECT_TRUE(Shown(button->GetImgCheck()));
    button->SetSelect(false);
    EXPECT_TRUE(Shown(button->GetImgBack())); // back under the still chosen picture
    EXPECT_TRUE(Shown(button->GetImgCheck()));
    EXPECT_FALSE(Shown(button->GetImgSelect()));
    EXPECT_EQ(button->GetLayer()->scaleX(), 1.0f);
}

TEST_F(CtlLooksTest, TilesWithoutALayoutOfTheirOwnShowNoStrayFocusFrame) {
    for (int type : {enCtlType_Normal, enCtlType_Info, enCtlType_TuiJian}) {
        SCOPED_TRACE(type);
        auto tile = Placed(type, {400, 300});
        tile->SetCtlImagePath("Common/Box.png");
        tile->UpdateCtl();
        // Needed because Shown is also false for a missing part; the checks below are about a
        // focus picture that exists and stays hidden.
        ASSERT_NE(tile->GetImgSelect(), nullptr);
        EXPECT_FALSE(Shown(tile->GetImgSelect()));
        EXPECT_FALSE(Shown(tile->GetBottomBG()));
        tile->SetSelect(true);
        EXPECT_FALSE(Shown(tile->GetImgSelect()));
    }
}

TEST_F(CtlLooksTest, HideAllCtlHidesEveryPartAndImgShowsOnlyItsPicture) {
    auto film = Placed(enCtlType_Film, {266, 400}, "名");
    // Texts, grade and badge are filled in so that HideAllCtl has more than the poster and name to
    // hide.
    film->SetCtlTitle("t");
    film->SetCtlRemark("r");
    film->SetCtlGrade("8");
    film->SetCtlKind(enCtlKind_ZuanTi);
    film->UpdateCtl();
    film->HideAllCtl();
    for (const auto& part : film->GetLayer()->children()) EXPECT_FALSE(part->isVisible());

    auto line = Placed(enCtlType_Img, {3, 30});
    line->SetCtlImagePath("Common/MainTitle_Item_Line.png");
    line->UpdateCtl();
    ExpectRectNear(WorldRect(*line->GetImgBack()), {kCorner.x, kCorner.y, 3, 30});
    EXPECT_TRUE(Shown(line->GetImgBack()));

    line->ShowTest(); // the debug pattern: stretched to the tile, behind everything
    // Being the first child is what puts the pattern behind the other parts.
    const auto& first = line->GetLayer()->children().front();
    auto* pattern = dynamic_cast<engine::Sprite*>(first.get());
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->imageName(), "Common/TestImg.png");
    ExpectRectNear(WorldRect(*pattern), {kCorner.x, kCorner.y, 3, 30});
}

// The focus look as the viewer sees it: the focused tile's drawing reaches past its cell.
TEST_F(CtlLooksTest, ScreenshotShowsTheFocusedTileGrown) {
    auto scene = engine::Scene::create("LooksTest");
    scene->addChild(frame->GetLayer());
    // The frame clips its children to its size. From (40, 60) it reaches (1040, 860), well past
    // the grown tile's far corner at (419.3, 530), so clipping cannot cut the focus look.
    frame->SetCtlSize({1000, 800});
    auto film = Placed(enCtlType_Film, {266, 400}, "片名");
    film->UpdateCtl();
    engine.director.runWithScene(scene);

    auto extent = [&](const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 fixes the byte order as red, green, blue, alpha on any platform and whatever
        // format the file had, which the sum of p[0] to p[2] relies on.
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // Columns and rows, in design points from the bottom-left, that hold anything lit.
        int right = -1, top = -1;
        auto* pixels = static_cast<const Uint8*>(shot->pixels);
        for (int row = 0; row < shot->h; ++row)
            for (int col = 0; col < shot->w; ++col) {
                // Rows are stepped by pitch, not by width x 4, because SDL may pad them.
                const Uint8* p = pixels + row * shot->pitch + col * 4;
                if (p[0] + p[1] + p[2] > 30) {
                    right = std::max(right, col);
                    // SDL stores the top row first, so the row is flipped to count upwards like
                    // the design coordinates.
                    top = std::max(top, shot->h - 1 - row);
                }
            }
        // At 1920 columns one pixel is one design point, so pixel columns can be compared with
        // layout numbers directly.
        EXPECT_EQ(shot->w, 1920);
        SDL_FreeSurface(shot);
        return std::pair{right, top};
    };
    const std::string dir = testing_support::temporaryDir("looks");
    headless.tick();
    ASSERT_TRUE(headless.graphics->saveScreenshot(dir + "/plain.png"));
    film->SetSelect(true);
    // The focus change has to be drawn by another tick before the second picture is taken.
    headless.tick();
    ASSERT_TRUE(headless.graphics->saveScreenshot(dir + "/focused.png"));
    auto [plainRight, plainTop] = extent(dir + "/plain.png");
    auto [focusRight, focusTop] = extent(dir + "/focused.png");
    // Unfocused, nothing reaches the cell's edges (the poster fills 90 % x 75 %); focused,
    // the focus picture fills the grown tile, 279.3 x 420 from the corner at (140, 110), and
    // shows a frame at least 5 points wide round the grown poster (right edge at 405.3, top
    // at 506.9), inside the tile.
    EXPECT_LT(plainRight, 140 + 266);
    // The plain poster ends at 140 + 252.7 = 392.7 across and at 110 + 378 = 488 up.
    EXPECT_LT(plainTop, 110 + 400);
    EXPECT_GE(focusRight, 405 + 5);
    EXPECT_LE(focusRight, 140 + 280);
    EXPECT_GE(focusTop, 507 + 5);
    EXPECT_LE(focusTop, 110 + 420);
}

} // namespace
} // namespace toolkit_testing
