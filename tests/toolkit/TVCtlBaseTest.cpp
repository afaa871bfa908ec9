/*
 * Pins how a single control keeps its grid cell, texts, pictures and flags, and what hangs on its
 * layer as they change. Most tests call the setters and look at the layer's children, since a
 * picture that is replaced but not detached would still be drawn. The last test draws the control
 * through the headless display and compares pixels, because the order of the children alone does
 * not prove what the viewer sees.
 */
#include "ToolkitFixture.h"

namespace toolkit_testing {
namespace {

using CtlModelTest = ToolkitTest;

TEST_F(CtlModelTest, StartsAsAnImgControlWithThePlaceholderAndCoversNoCell) {
    auto ctl = CreateTVCtlBase(engine);
    EXPECT_EQ(ctl->GetCtlID(), 0);
    EXPECT_EQ(ctl->GetCtlType(), enCtlType_Img);
    EXPECT_EQ(ctl->GetCtlKind(), enCtlKind_NULL);
    // Fits a last index of start + span - 1: with nothing set, 0 + 0 - 1 is -1, so no cell can lie
    // inside.
    EXPECT_EQ(ctl->GetMaxCroIndex(), -1);
    for (auto [row, column] : {std::pair{0, 0}, {1, 1}, {0, -1}, {-1, 0}}) EXPECT_FALSE(ctl->IncludeIndex(row, column));
    EXPECT_EQ(ctl->GetLayer()->anchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(ctl->GetLayer()->position(), (engine::Vec2{0, 0}));

    // The placeholder: the logo, with the empty poster stretched behind it to the logo's size.
    const auto& back = ctl->GetImgBack();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->hasTexture()) << "shipped pictures missing";
    EXPECT_EQ(back->imageName(), "Common/ImgReadyLogo.png");
    EXPECT_EQ(back->localZOrder(), 1);
    ASSERT_EQ(back->children().size(), 1u);
    auto* behind = dynamic_cast<engine::Sprite*>(back->children()[0].get());
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(behind->imageName(), "Common/ImgReady.png");
    // The negative order is what puts the poster behind its own parent; at zero or above it would
    // cover the logo.
    EXPECT_LT(behind->localZOrder(), 0);
    EXPECT_EQ(WorldRect(*behind), WorldRect(*back));
    // The placeholder does not count as a picture of the control's own. This turns true once a
    // real one has loaded.
    EXPECT_FALSE(ctl->IsImgBack());
}

TEST_F(CtlModelTest, IncludeIndexCoversExactlyTheSpannedCells) {
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetIndexInfo(2, 3, 2, 2);
    EXPECT_EQ(ctl->GetIndexInfo(), (TVCtlBase::IndexInfo{2, 3, 2, 2}));
    // Start 2 with span 2 ends at 2 + 2 - 1 = 3, and in the other direction start 3 ends at 3 + 2
    // - 1 = 4.
    EXPECT_EQ(ctl->GetMaxCroIndex(), 3);
    EXPECT_EQ(ctl->GetMaxVerIndex(), 4);
    struct Case {
        int row, column;
        bool inside;
    };
    // The first four cells are the whole of the area, rows 2 to 3 by columns 3 to 4. Each of the
    // others lies one step beyond a different edge, so an end that is off by one shows up.
    for (auto c : {Case{2, 3, true}, {2, 4, true}, {3, 3, true}, {3, 4, true}, {4, 3, false}, {2, 5, false},
                   {1, 3, false}, {2, 2, false}}) {
        EXPECT_EQ(ctl->IncludeIndex(c.row, c.column), c.inside) << c.row << "," << c.column;
    }
    // An absurd place from outside gives a defined answer instead of an overflow.
    ctl->SetIndexInfo(2147483647, 1, 2147483647, 1);
    // Start and span are both the largest 32-bit int, so their sum does not fit in an int, and
    // signed overflow is undefined in C++. The starting cell must still count as covered.
    EXPECT_TRUE(ctl->IncludeIndex(2147483647, 1));
}

TEST_F(CtlModelTest, PositionAndSizeAreStoredWithoutMovingAnything) {
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetCtlPos({120, 40});
    ctl->SetCtlSize({266, 400});
    EXPECT_EQ(ctl->GetCtlPos(), (engine::Vec2{120, 40}));
    EXPECT_EQ(ctl->GetCtlSize(), (engine::Size{266, 400}));
    // SetCtlPos only records the place. Whoever shows the control has to move the layer, as the
    // drawing test below does by hand.
    EXPECT_EQ(ctl->GetLayer()->position(), (engine::Vec2{0, 0}));
    ctl->SetCtlName("名");
    ctl->SetCtlTitle("标题");
    ctl->SetCtlRemark("更新至10集");
    ctl->SetCtlGrade("8.5");
    ctl->SetCtlClass(enCtlClass_DSJ);
    EXPECT_EQ(ctl->GetCtlName(), "名");
    EXPECT_EQ(ctl->GetCtlTitle(), "标题");
    EXPECT_EQ(ctl->GetCtlRemark(), "更新至10集");
    EXPECT_EQ(ctl->GetGrade(), "8.5");
    EXPECT_EQ(ctl->GetCtlClass(), enCtlClass_DSJ);
    // The title reaches its label at once, with no update call in between.
    EXPECT_EQ(ctl->GetTitleLabel()->string(), "标题");
}

TEST_F(CtlModelTest, APictureThatDoesNotLoadKeepsThePreviousOne) {
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetCtlType(enCtlType_Film);
    // Kept in a pointer of its own, so that the placeholder can still be compared and asked for
    // its parent after the control has let go of it.
    auto placeholder = ctl->GetImgBack();
    // True does not mean that a picture was loaded: the file is missing and the placeholder stays.
    // IsImgBack is what tells the two cases apart.
    EXPECT_TRUE(ctl->SetPicture("Ovra_Download/missing.jpg"));
    EXPECT_EQ(ctl->GetImgBack(), placeholder);
    EXPECT_FALSE(ctl->IsImgBack());

    EXPECT_TRUE(ctl->SetPicture("Common/Box.png"));
    auto poster = ctl->GetImgBack();
    EXPECT_EQ(poster->imageName(), "Common/Box.png");
    EXPECT_EQ(placeholder->parent(), nullptr);
    EXPECT_EQ(poster->localZOrder(), 1);
    EXPECT_TRUE(ctl->IsImgBack());

    // The same rule holds for the other setter, now with a real picture to lose: the last one that
    // loaded stays, and the flag with it.
    ctl->SetCtlImagePath("Ovra_Download/missing.jpg");
    EXPECT_EQ(ctl->GetImgBack(), poster);
    EXPECT_TRUE(ctl->IsImgBack());
}

TEST_F(CtlModelTest, AButtonPathNamesItsThreePictures) {
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetCtlType(enCtlType_FilmBtn);
    // For a button the path is a stem. "_2.png" gives the resting picture, and "_1.png" gives both
    // the chosen and the focused one.
    ctl->SetCtlImagePath("Common/Option/bofang");
    EXPECT_EQ(ctl->GetImgBack()->imageName(), "Common/Option/bofang_2.png");
    EXPECT_EQ(ctl->GetImgCheck()->imageName(), "Common/Option/bofang_1.png");
    EXPECT_EQ(ctl->GetImgSelect()->imageName(), "Common/Option/bofang_1.png");
    // Chosen and focused show the same image but need two sprites, so that hiding one does not
    // hide the other.
    EXPECT_NE(ctl->GetImgCheck(), ctl->GetImgSelect());
    EXPECT_TRUE(ctl->IsImgBack());
    const auto& parts = ctl->GetLayer()->children();
    ASSERT_EQ(parts.size(), 3u); // the placeholder was replaced
    EXPECT_EQ(parts[0], ctl->GetImgBack());
    EXPECT_EQ(parts[1], ctl->GetImgCheck());
    EXPECT_EQ(parts[2], ctl->GetImgSelect());
    ctl->SetCtlImagePath("Common/Option/shoucang");
    EXPECT_EQ(ctl->GetLayer()->children().size(), 3u); // each replaces the one before
}

TEST_F(CtlModelTest, SettingTheTypeOrKindAgainReplacesPicturesInsteadOfPilingThemUp) {
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetCtlType(enCtlType_Film); // a page types it, then a Normal frame types it again
    // The baseline for the counts below: each later figure is this one plus what kind and grade
    // add.
    const std::size_t once = ctl->GetLayer()->children().size();
    auto firstFocus = ctl->GetImgSelect();
    ctl->SetCtlType(enCtlType_Film);
    EXPECT_EQ(ctl->GetLayer()->children().size(), once);
    EXPECT_NE(ctl->GetImgSelect(), firstFocus);
    EXPECT_EQ(firstFocus->parent(), nullptr);
    // The focus picture lies at -1, below the main picture at 1, and the bottom strip at 2 lies
    // above both. Typing the control again must restore this order.
    EXPECT_EQ(ctl->GetImgSelect()->localZOrder(), -1);
    EXPECT_EQ(ctl->GetBottomBG()->localZOrder(), 2);

    ctl->SetCtlKind(enCtlKind_ZuanTi);
    EXPECT_EQ(ctl->GetImgKind()->imageName(), "Common/Img_Kind_1.png");
    ctl->SetCtlKind(enCtlKind_New);
    EXPECT_EQ(ctl->GetImgKind()->imageName(), "Common/Img_Kind_2.png");
    EXPECT_EQ(ctl->GetLayer()->children().size(), once + 1);
    // The NULL kind takes the badge off the layer instead of merely hiding it, so the count falls
    // back to the baseline.
    ctl->SetCtlKind(enCtlKind_NULL);
    EXPECT_EQ(ctl->GetImgKind(), nullptr);
    EXPECT_EQ(ctl->GetLayer()->children().size(), once);

    ctl->SetCtlGrade("7");
    auto gradeBack = ctl->GetImgGrade();
    ctl->SetCtlGrade("8");
    EXPECT_EQ(ctl->GetImgGrade(), gradeBack); // made once, kept
    EXPECT_EQ(ctl->GetGradeLabel()->string(), "8");
    // The grade was set twice but adds its two children only once; the second call changes just
    // the text.
    EXPECT_EQ(ctl->GetLayer()->children().size(), once + 2);
}

TEST_F(CtlModelTest, OnlyTypesWithALookTakeTheFocusAndChosenFlags) {
    struct Case {
        int type;
        bool focus, chosen;
    };
    // Focus and chosen are separate rights: Title, FilmBtn, Menu and Filter take both, Free, Film
    // and TV take the focus only, and the rest take neither. For a type without the right, the
    // setter leaves the flag false.
    for (auto c : {Case{enCtlType_Img, false, false}, {enCtlType_Tex, false, false}, {enCtlType_Normal, false, false},
                   {enCtlType_Free, true, false}, {enCtlType_Film, true, false}, {enCtlType_TV, true, false},
                   {enCtlType_Info, false, false}, {enCtlType_TuiJian, false, false}, {enCtlType_Title, true, true},
                   {enCtlType_FilmBtn, true, true}, {enCtlType_Menu, true, true}, {enCtlType_Filter, true, true}}) {
        SCOPED_TRACE(c.type);
        auto ctl = Tile(1, c.type, 1, 1);
        ctl->SetSelect(true);
        ctl->SetCheck(true);
        EXPECT_EQ(ctl->GetSelect(), c.focus);
        EXPECT_EQ(ctl->GetCheck(), c.chosen);
        ctl->SetSelect(false);
        ctl->SetCheck(false);
        EXPECT_FALSE(ctl->GetSelect());
        EXPECT_FALSE(ctl->GetCheck());
        // A tile that has lost the focus must be back at its exact size, or repeated visits could
        // make it drift.
        EXPECT_EQ(ctl->GetLayer()->scaleX(), 1.0f);
    }
}

// The frame as drawn, as a block of pixels of a screen region (x, y from the bottom-left).
std::vector<std::uint32_t> DrawnPixels(testing_support::HeadlessEngine& headless, const engine::ScenePtr& scene, int x,
                                       int y, int side) {
    headless.engine.director.runWithScene(scene);
    headless.tick();
    const auto& canvas = headless.graphics->canvas();
    std::vector<std::uint32_t> out;
    // The scene counts y from the bottom and the canvas counts rows from the top, so y = 150 is
    // read from row 1079 - 150 = 929. The region must lie within the canvas. The pixels are copied
    // out because the next call draws over the same canvas.
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col) out.push_back(canvas.pixel(x + col, 1079 - (y + row)));
    return out;
}

// What the viewer sees of the placeholder: the logo drawn over the empty poster, as if the two
// were separate pictures stacked in that order.
TEST_F(CtlModelTest, PlaceholderShowsTheLogoOverTheEmptyPoster) {
    constexpr int kX = 200, kY = 150, kSide = 300;
    auto ctl = CreateTVCtlBase(engine);
    ctl->SetCtlSize({kSide, kSide});
    ctl->UpdateCtl();
    ctl->GetLayer()->setPosition({kX, kY});
    auto withTile = engine::Scene::create("Tile");
    withTile->addChild(ctl->GetLayer());
    const auto drawn = DrawnPixels(headless, withTile, kX, kY, kSide);

    // Separate pictures, each stretched over the same square, later ones over earlier ones.
    auto stackedScene = [&](std::initializer_list<const char*> paths) {
        auto scene = engine::Scene::create("Stacked");
        for (const char* path : paths) {
            auto picture = engine::Sprite::create(engine.textures, path);
            EXPECT_TRUE(picture->hasTexture()) << "shipped pictures missing: " << path;
            picture->setAnchorPoint({0, 0});
            picture->setPosition({kX, kY});
            // Width and height are scaled separately, so each picture fills the whole square
            // whatever its shape, and the two cover the same pixels.
            picture->setScale(kSide / picture->contentSize().width, kSide / picture->contentSize().height);
            scene->addChild(picture);
        }
        return scene;
    };
    const auto expected =
        DrawnPixels(headless, stackedScene({"Common/ImgReady.png", "Common/ImgReadyLogo.png"}), kX, kY, kSide);
    // Drawn without the logo, this shows which pixels the logo changes at all.
    const auto posterOnly = DrawnPixels(headless, stackedScene({"Common/ImgReady.png"}), kX, kY, kSide);

    // Where the logo lies over the poster, the tile must show the logo. Sampling through a
    // two-step scale may differ by a pixel at edges, so the bulk must agree, not every pixel.
    std::size_t logoPixels = 0, shown = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Where the logo leaves the poster unchanged, a match would prove nothing. With those
        // pixels skipped, a tile showing only the poster scores zero.
        if (expected[i] == posterOnly[i]) continue;
        ++logoPixels;
        shown += drawn[i] == expected[i];
    }
    ASSERT_GT(logoPixels, 0u) << "the logo must make a difference for this check to mean anything";
    // Multiplying before dividing matters, since 9 / 10 alone is 0 in integers. Of 1000 logo
    // pixels, at least 901 must match.
    EXPECT_GT(shown, logoPixels * 9 / 10) << shown << " of " << logoPixels << " logo pixels shown";
}

} // namespace
} // namespace toolkit_testing
