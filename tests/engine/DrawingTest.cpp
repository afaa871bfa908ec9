/*
 * Draws small scenes and raw pictures, then checks the result pixel by pixel. The fixture tests
 * build nodes under one running scene, call `tick()` to have them drawn, and read colours back
 * from the software canvas, so a change to a node shows only after the next tick. The `Blending`
 * tests leave the scene out and drive `SoftwareCanvas` directly, where pixels may be read only
 * after `finish()`. Test pictures are computed from formulas, which lets an expected colour be
 * worked out by hand. Random data comes from fixed seeds, so a failing round repeats exactly.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <functional>
#include <vector>

#include "HeadlessEngine.h"
#include "TestPictures.h"
#include "engine/Action.h"
#include "engine/ClippingLayer.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/sdl/SoftwareCanvas.h"

using namespace engine;
using testing_support::HeadlessEngine;

namespace {

// GoogleTest builds a new fixture for each test, so nodes, log lines and search paths of one test
// do not reach the next. The pictures written in `SetUp` are found by their bare names, because
// their directory is inserted at the front of the search paths.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::temporaryDir("drawing");
        h.engine.files.addSearchPath(dir, true);
        // Red follows the column, starting again from 0 at column 256, and green runs from 0 in
        // the top row to 255 in the bottom one, so a pixel tells where it came from. Column 200 of
        // the top row is (200, 0, 0), and the bottom-left pixel is (0, 255, 0).
        ASSERT_TRUE(writeTestPicture(dir + "/gradient.png", 266, 400, [](int x, int y) {
            return rgb(x % 256, (y * 255) / 399, (x * y) % 251);
        }));
        ASSERT_TRUE(writeTestPicture(dir + "/background.png", 64, 36, [](int x, int y) {
            return rgb(10 + x, 20 + y, 60);
        }));
        // Half-transparent edges exercise blending across region borders.
        ASSERT_TRUE(writeTestPicture(dir + "/ring.png", 90, 90, [](int x, int y) {
            // Compares squared distances from the centre, which spares a square root: closer than
            // 30 pixels is clear, 30 to 40 has alpha 200, 40 to 45 has alpha 90, and the corners
            // beyond are clear again. Clear pixels carry the same colour bits as the ring, so a
            // blend that ignored alpha would show.
            int dx = x - 45, dy = y - 45, d2 = dx * dx + dy * dy;
            std::uint32_t a = d2 < 900 ? 0 : d2 < 1600 ? 200 : d2 < 2025 ? 90 : 0;
            return (a << 24) | 0x0040C0FFu;
        }));
        scene = Scene::create("Test");
        h.engine.director.runWithScene(scene);
        // The empty scene is drawn once before a test adds its nodes, so they join a scene that is
        // already running.
        h.tick();
    }

    // The canvas stores its top row first while design points count from the bottom, hence the
    // flip: design y 0 is row 1079 and y 449 is row 630. Fractions are cut off, and one design
    // point is taken as one canvas pixel.
    std::uint32_t pixelAt(float x, float y) const { // design point, bottom-left origin
        return h.graphics->canvas().pixel(static_cast<int>(x), 1079 - static_cast<int>(y));
    }

    // Returns a copy, so a picture kept from one tick can be compared with what a later tick draws
    // into the same canvas.
    std::vector<std::uint32_t> frame() const {
        const auto& c = h.graphics->canvas();
        return {c.pixels(), c.pixels() + c.width() * c.height()};
    }

    HeadlessEngine h;
    std::string dir;
    // Declared last and therefore destroyed first: the fixture gives up its hold on the scene
    // while the engine that draws it still exists.
    ScenePtr scene;
};

} // namespace

TEST_F(Drawing, ScreenshotShowsPicturesAtTheirPlacesWithBottomLeftOrigin) {
    auto sprite = Sprite::create(h.engine.textures, "gradient.png");
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(100, 50);
    scene->addChild(sprite);
    h.tick();
    // The picture's top-left pixel lands at design (100, 449), its bottom-left at (100, 50).
    EXPECT_EQ(pixelAt(100, 449), rgb(0, 0, 0));
    // The picture's top-left pixel is black like the cleared screen, so this green one is what
    // proves the place: column 0 of row 399 gives 399 * 255 / 399 = 255 green, with red and blue
    // 0.
    EXPECT_EQ(pixelAt(100, 50), rgb(0, 255, 0));
    EXPECT_EQ(pixelAt(99, 50), rgb(0, 0, 0)); // outside: the cleared screen
    std::string shot = dir + "/shot.png";
    ASSERT_TRUE(h.graphics->saveScreenshot(shot));
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1920);
    EXPECT_EQ(png->h, 1080);
    // The loaded file may have another pixel layout; converted to ARGB words, its pixels compare
    // directly with `rgb()`.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    auto px = [&](int x, int y) {
        // `pitch` counts bytes and may exceed the width times four, so the row is found with a
        // byte pointer before the cast to words.
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb->pixels) + y * argb->pitch)[x];
    };
    EXPECT_EQ(px(100, 1079 - 50), rgb(0, 255, 0));
    // Column 200 of the picture's top row: design y 449 is row 630 of the screenshot, whose rows
    // also run from the top, and green and blue are 0 there.
    EXPECT_EQ(px(100 + 200, 1079 - 449), rgb(200, 0, 0));
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);
}

TEST_F(Drawing, ChildrenBelowZeroLieBehindTheirParentTheOthersInFront) {
    ASSERT_TRUE(writeTestPicture(dir + "/red.png", 10, 10, [](int, int) { return rgb(255, 0, 0); }));
    ASSERT_TRUE(writeTestPicture(dir + "/green.png", 10, 10, [](int, int) { return rgb(0, 255, 0); }));
    ASSERT_TRUE(writeTestPicture(dir + "/blue.png", 10, 10, [](int, int) { return rgb(0, 0, 255); }));
    auto parent = Sprite::create(h.engine.textures, "green.png");
    parent->setAnchorPoint({0, 0});
    parent->setPosition(100, 100);
    auto behind = Sprite::create(h.engine.textures, "red.png");
    behind->setAnchorPoint({0, 0});
    behind->setPosition(5, 0); // half under the parent, half beside it
    parent->addChild(behind, -1);
    auto front = Sprite::create(h.engine.textures, "blue.png");
    front->setAnchorPoint({0, 0});
    front->setPosition(-5, 0);
    // Order 0 is the boundary case, and it still draws over the parent. In screen columns the blue
    // child covers 95 to 104, the parent 100 to 109 and the red child 105 to 114, so columns 103,
    // 107 and 112 each show a different winner.
    parent->addChild(front, 0);
    scene->addChild(parent);
    h.tick();
    EXPECT_EQ(pixelAt(103, 105), rgb(0, 0, 255)); // the front child covers the parent
    EXPECT_EQ(pixelAt(107, 105), rgb(0, 255, 0)); // the parent covers the child behind it
    EXPECT_EQ(pixelAt(112, 105), rgb(255, 0, 0)); // which shows where the parent does not reach
}

TEST_F(Drawing, ProgressBarFillsFromTheLeftByItsPercentage) {
    ASSERT_TRUE(writeTestPicture(dir + "/bar.png", 200, 10, [](int, int) { return rgb(0, 200, 0); }));
    auto bar = ProgressBar::create(h.engine.textures, "bar.png");
    bar->setAnchorPoint({0, 0});
    bar->setPosition(100, 100);
    scene->addChild(bar);
    struct Case {
        // The bar is 200 wide and starts at x 100, so the last lit column is 99 + 2 * percent: 25
        // gives 149. For 0 that is 99, just left of the bar, meaning no column is lit, and 250
        // must stop where 100 does.
        float percent;
        float litUpTo; // design x of the last lit column
    } cases[] = {{0, 99}, {25, 149}, {50, 199}, {100, 299}, {250, 299}};
    for (const auto& c : cases) {
        bar->setPercentage(c.percent);
        h.tick();
        // At 0 percent there is no lit column to look at; the check below then reads column 100,
        // the bar's first, and expects it dark.
        if (c.litUpTo >= 100) {
            EXPECT_EQ(pixelAt(c.litUpTo, 105), rgb(0, 200, 0)) << c.percent;
        }
        EXPECT_EQ(pixelAt(c.litUpTo + 1, 105), rgb(0, 0, 0)) << c.percent;
    }
    EXPECT_FLOAT_EQ(bar->percentage(), 100); // clamped
}

TEST_F(Drawing, FrameAnimationShowsEachPictureForItsTimeAndRepeats) {
    std::vector<AnimationFrame> frames;
    for (int i = 1; i <= 3; ++i) {
        std::string name = "frame" + std::to_string(i) + ".png";
        ASSERT_TRUE(writeTestPicture(dir + "/" + name, 20, 20, [i](int, int) { return rgb(80 * i, 0, 0); }));
        // Each frame uses a 10 x 10 region of a 20 x 20 picture, so the size check at the end can
        // tell the region from the whole picture.
        frames.push_back({name, Rect{0, 0, 10, 10}});
    }
    auto sprite = Sprite::create(h.engine.textures, "frame1.png", Rect{0, 0, 10, 10});
    scene->addChild(sprite);
    h.engine.runAction(sprite, RepeatForever(Animate(frames, 0.1)));
    std::vector<std::string> seen;
    // Each step lasts exactly one frame, so the first reading already shows the second picture,
    // and the third is back at the first because a round takes 0.3 seconds. Eight steps cross the
    // point of repetition twice.
    for (int step = 0; step < 8; ++step) {
        h.run(0.1);
        seen.push_back(sprite->imageName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"frame2.png", "frame3.png", "frame1.png", "frame2.png", "frame3.png",
                                              "frame1.png", "frame2.png", "frame3.png"}));
    EXPECT_EQ(sprite->contentSize(), (Size{10, 10})); // the region of each picture, not the whole
}

TEST_F(Drawing, ClippingLayerHidesWhatLiesOutsideItsRectangle) {
    auto clip = ClippingLayer::create();
    clip->setClipPosition({200, 200});
    clip->setClipSize({100, 100});
    auto sprite = Sprite::create(h.engine.textures, "gradient.png");
    sprite->setAnchorPoint({0, 0});
    // Clipped children are placed from the clip's corner, so the picture covers x 150 to 415 and y
    // 150 to 549 on the screen. The three points expected black all lie on the picture, and only
    // the clip can hide them.
    sprite->setPosition(-50, -50); // straddles the clip's bottom-left corner
    clip->addClipped(sprite);
    scene->addChild(clip);
    h.tick();
    EXPECT_NE(pixelAt(210, 210), rgb(0, 0, 0));
    EXPECT_EQ(pixelAt(190, 210), rgb(0, 0, 0));
    EXPECT_EQ(pixelAt(210, 190), rgb(0, 0, 0));
    EXPECT_EQ(pixelAt(310, 250), rgb(0, 0, 0));
}

TEST_F(Drawing, NineSliceTakesItsPreferredSizeAndLabelsWrapInTheirBox) {
    auto box = NineSliceSprite::create(h.engine.textures, "ring.png");
    box->setPreferredSize({800, 400});
    EXPECT_EQ(box->contentSize(), (Size{800, 400}));
    scene->addChild(box);
    // The box is placed by its centre, so at 800 wide it starts at x 560, which is where the edge
    // is looked for below.
    box->setPosition(960, 540);
    h.tick();
    // Corners keep their size: the ring's edge sits 45 points in from the box's corner.
    EXPECT_NE(pixelAt(560 + 5, 540), rgb(0, 0, 0));
    EXPECT_EQ(pixelAt(960, 540), rgb(0, 0, 0)); // the centre of the ring picture is clear

    auto line = Label::create(h.engine.textures, "推荐电影电视剧", "TrebuchetMS", 50);
    ASSERT_GT(line->contentSize().width, 200) << "a Chinese font must be found";
    // Two unbroken words of 40 letters leave the space as the natural place to break. With a box
    // given, the label's size is the box and not the text; the unboxed label below shows that the
    // same text is wider than 700.
    auto wrapped = Label::create(h.engine.textures, std::string(40, 'x') + " " + std::string(40, 'y'),
                                 "TrebuchetMS", 50, Size{700, 200}, HAlign::Center);
    EXPECT_EQ(wrapped->contentSize(), (Size{700, 200}));
    auto natural = Label::create(h.engine.textures, std::string(40, 'x') + " " + std::string(40, 'y'),
                                 "TrebuchetMS", 50);
    EXPECT_GT(natural->contentSize().width, 700);
    EXPECT_FALSE(h.engine.log.contains("cannot render text in font TrebuchetMS"));

    // The boxed text breaks into lines that hang from the box's top: ink in the first and
    // the second line, none below the box's area.
    box->setVisible(false);
    // The label's box covers y 300 to 499 and lines hang from its top, so the first line is looked
    // for from 450 up, the second from 390 to 439, and anything under 300 would have left the box.
    wrapped->setAnchorPoint({0, 0});
    wrapped->setPosition(100, 300);
    scene->addChild(wrapped);
    h.tick();
    // Counts the pixels that are not black in the 700 columns of the label, from `bottom` up to
    // but not including `top`. This works because nothing else visible is in the scene.
    auto inkInRows = [&](float top, float bottom) {
        int ink = 0;
        for (float y = bottom; y < top; y += 1)
            for (float x = 100; x < 800; x += 1) ink += pixelAt(x, y) != rgb(0, 0, 0);
        return ink;
    };
    EXPECT_GT(inkInRows(500, 450), 100) << "first line";
    EXPECT_GT(inkInRows(440, 390), 100) << "second line";
    EXPECT_EQ(inkInRows(299, 250), 0) << "nothing below the box";
}

// With the real font: the network notice breaks after its comma, exactly as if the break
// had been written into the text, and not inside 连接 where the width runs out.
TEST_F(Drawing, BoxedChineseTextBreaksAfterTheCommaAndCentresInItsBox) {
    // One label has to find the break itself and the other has it written as a newline; equal text
    // rectangles and equal pixels then mean the same line break.
    auto wrapped = Label::create(h.engine.textures, "无法连接到网络，请确认网络连接是否正常", "TrebuchetMS", 50,
                                 Size{700, 200}, HAlign::Center);
    auto written = Label::create(h.engine.textures, "无法连接到网络，\n请确认网络连接是否正常", "TrebuchetMS", 50,
                                 Size{700, 200}, HAlign::Center);
    const Rect a = wrapped->textRect(), b = written->textRect();
    ASSERT_GT(a.h, 0) << "a Chinese font must be found";
    EXPECT_EQ(a, b);
    wrapped->setVerticalAlignment(VAlign::Center);
    // Centred text leaves the same gap above and below: a text 120 high in the 200 high box would
    // start at 40.
    EXPECT_FLOAT_EQ(wrapped->textRect().y, (200 - a.h) / 2);
    wrapped->setAnchorPoint({0, 0});
    written->setAnchorPoint({0, 0});
    written->setVerticalAlignment(VAlign::Center);
    // The labels stand 900 points apart and are 700 wide, so they never overlap, and column x of
    // one matches column x of the other.
    wrapped->setPosition(100, 600);
    written->setPosition(1000, 600);
    scene->addChild(wrapped);
    scene->addChild(written);
    h.tick();
    int ink = 0;
    for (float y = 600; y < 800; y += 1)
        for (float x = 0; x < 700; x += 1) {
            ASSERT_EQ(pixelAt(100 + x, y), pixelAt(1000 + x, y)) << x << "," << y;
            ink += pixelAt(100 + x, y) != rgb(0, 0, 0);
        }
    // Two empty areas would also compare equal, so some ink must have been seen.
    EXPECT_GT(ink, 1000);
}

// A rendered text is kept as the coverage of its white, one byte a pixel, and its tint
// colours it: where the glyphs cover the canvas fully the pixel is the tint itself, and
// nothing shows outside the text.
TEST_F(Drawing, ATextTakesOneByteAPixelAndItsTintColoursIt) {
    const auto text = h.engine.textures.text(TextRequest{.text = "电影 Movies", .font = "TrebuchetMS", .size = 60});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->bytes(), static_cast<std::size_t>(text->width()) * static_cast<std::size_t>(text->height()));
    auto caption = Label::create(h.engine.textures, "电影 Movies", "TrebuchetMS", 60);
    caption->setAnchorPoint({0, 0});
    caption->setPosition(300, 500);
    caption->setColor({0, 174, 255});
    scene->addChild(caption);
    h.tick();
    // `full` counts pixels that are exactly the tint, `other` counts anything drawn outside the
    // text's rectangle. Partly covered edge pixels inside mix with the black screen and count in
    // neither.
    int full = 0, other = 0;
    const Size size = caption->contentSize();
    // The scan reaches 20 points past the text on every side, so that stray pixels around it are
    // noticed.
    for (float y = 480; y < 520 + size.height; y += 1)
        for (float x = 280; x < 320 + size.width; x += 1) {
            const std::uint32_t p = pixelAt(x, y);
            if (p == rgb(0, 174, 255)) ++full;
            const bool inside = x >= 300 && x < 300 + size.width && y >= 500 && y < 500 + size.height;
            if (!inside) other += p != rgb(0, 0, 0);
        }
    EXPECT_GT(full, 200) << "solid strokes take the tint exactly";
    EXPECT_EQ(other, 0);
}

// Pictures and texts that are not resident hold no pixels and draw nothing, keeping their
// size; made resident again they draw exactly as before. A sprite made not resident reads
// nothing until it is made resident, and then takes its picture's size.
TEST_F(Drawing, PicturesAndTextsLetGoOfTheirPixelsAndTakeThemBack) {
    auto tile = Sprite::create(h.engine.textures, "gradient.png");
    tile->setAnchorPoint({0, 0});
    tile->setPosition(100, 100);
    auto caption = Label::create(h.engine.textures, "电影", "TrebuchetMS", 40);
    caption->setAnchorPoint({0, 0});
    caption->setPosition(500, 100);
    scene->addChild(tile);
    scene->addChild(caption);
    h.tick();
    const auto shown = frame();
    const Size tileSize = tile->contentSize(), captionSize = caption->contentSize();

    scene->setSubtreeResident(false);
    EXPECT_FALSE(tile->hasTexture());
    EXPECT_FALSE(caption->drawsSelf());
    EXPECT_EQ(tile->contentSize(), tileSize);
    EXPECT_EQ(caption->contentSize(), captionSize);
    // Forces a complete redraw, so the black pixel checked next shows what the nodes draw now and
    // not something left over from the earlier frame.
    h.engine.director.painter().invalidateAll();
    h.tick();
    EXPECT_EQ(pixelAt(150, 150), rgb(0, 0, 0)) << "nothing drawn without pixels";

    // No redraw is forced this time: becoming resident must itself cause the nodes to be painted
    // again, or the frame would stay blank and differ from `shown`.
    scene->setSubtreeResident(true);
    h.tick();
    EXPECT_EQ(frame(), shown);

    auto later = Sprite::createNotResident(h.engine.textures, "gradient.png");
    EXPECT_FALSE(later->hasTexture());
    EXPECT_EQ(later->contentSize(), (Size{0, 0}));
    later->setResident(true);
    EXPECT_TRUE(later->hasTexture());
    EXPECT_EQ(later->contentSize(), (Size{266, 400}));
}

TEST_F(Drawing, MissingOrCorruptPictureIsLoggedOnceAndDrawsNothing) {
    std::FILE* f = std::fopen((dir + "/corrupt.png").c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    // Asking three times for the same two pictures shows that a failure is logged once per picture
    // and not once per sprite. Both kinds of sprite still join the scene, so the tick below also
    // has to cope with nodes that have no texture.
    for (int i = 0; i < 3; ++i) {
        auto missing = Sprite::create(h.engine.textures, "Common/NoSuchPicture.png");
        auto corrupt = Sprite::create(h.engine.textures, "corrupt.png");
        EXPECT_FALSE(missing->hasTexture());
        EXPECT_EQ(corrupt->contentSize(), (Size{0, 0}));
        scene->addChild(missing);
        scene->addChild(corrupt);
    }
    h.tick();
    auto lines = h.engine.log.captured();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "missing picture: Common/NoSuchPicture.png"), 1);
    // Only the beginning of the line is matched, so the test does not depend on how the file is
    // named after it.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("unreadable picture: ", 0) == 0; }),
              1);
}

TEST_F(Drawing, InsertedSearchPathWinsOverPackagedFiles) {
    std::string patch = testing_support::temporaryDir("patch");
    std::string packaged = testing_support::temporaryDir("packaged");
    ASSERT_TRUE(writeTestPicture(packaged + "/logo.png", 4, 4, [](int, int) { return rgb(1, 2, 3); }));
    ASSERT_TRUE(writeTestPicture(packaged + "/only.png", 4, 4, [](int, int) { return rgb(1, 2, 3); }));
    ASSERT_TRUE(writeTestPicture(patch + "/logo.png", 4, 4, [](int, int) { return rgb(4, 5, 6); }));
    // A separate `FileUtils`, so the fixture's own search path cannot answer for these names.
    FileUtils files;
    files.addSearchPath(packaged);
    files.addSearchPath(patch, true);
    EXPECT_EQ(files.fullPathForFilename("logo.png"), patch + "/logo.png");
    EXPECT_EQ(files.fullPathForFilename("only.png"), packaged + "/only.png");
    EXPECT_EQ(files.fullPathForFilename("none.png"), "");
    files.addSearchPath(packaged, true); // inserting again moves it to the front
    EXPECT_EQ(files.fullPathForFilename("logo.png"), packaged + "/logo.png");
}

// Every translucent pixel comes out as the exact weighted mean of picture and canvas, by
// the picture's coverage times the opacity, the picture's colour times the tint; at
// coverage 0 the canvas keeps its pixel, at 255 it takes the picture's. Rows of odd
// lengths, stretched or not, over a canvas of varied colours.
TEST(Blending, TranslucentPixelsAreTheWeightedMeanOfPictureAndCanvas) {
    std::vector<std::uint32_t> picture;
    std::uint32_t seed = 7;
    // A simple generator that wraps at 32 bits. Its low bits repeat after short cycles, so users
    // shift the value right by 8, which also leaves the top byte free for alpha.
    auto random = [&] { return seed = seed * 1664525u + 1013904223u; };
    // One pixel for every alpha from 0 to 255, followed by 40 clear and 40 solid ones, makes a row
    // of 336 pixels that meets each coverage as well as long runs of both extremes.
    for (std::uint32_t a = 0; a < 256; ++a) picture.push_back((a << 24) | (random() >> 8));
    for (int i = 0; i < 40; ++i) picture.push_back(0u | (random() >> 8));         // clear stretch
    for (int i = 0; i < 40; ++i) picture.push_back(0xFF000000u | (random() >> 8)); // solid stretch
    const int n = static_cast<int>(picture.size());
    engine::sdl::PixelView view{picture.data(), n, 1, n, false};
    struct Case {
        Color3B tint;
        std::uint8_t alpha;
        float width; // drawn width in points; the picture's own is one point a pixel
    } cases[] = {{kWhite, 255, float(n)}, {kWhite, 128, float(n)}, {{0, 174, 255}, 255, float(n)},
                 {{93, 223, 17}, 77, float(n)}, {kWhite, 255, n * 1.37f}, {{255, 0, 0}, 200, n * 0.61f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tint.g) + " " + std::to_string(c.alpha) + " " + std::to_string(c.width));
        // Three rows let the picture go into the middle one, so that the row above can be checked
        // for pixels written where they do not belong.
        engine::sdl::SoftwareCanvas canvas(600, 3);
        canvas.setClip({0, 0, 600, 3});
        std::vector<std::uint32_t> under;
        for (int x = 0; x < 600; ++x) {
            under.push_back(0xFF000000u | (random() >> 8));
            for (int y = 0; y < 3; ++y) canvas.pixels()[y * 600 + x] = under.back();
        }
        canvas.draw(view, {0, 0, float(n), 1}, {3, 1, c.width, 1}, c.tint, c.alpha);
        canvas.finish();
        const double k = n / c.width;
        for (int x = 0; x < 600; ++x) {
            const std::uint32_t d = under[static_cast<std::size_t>(x)];
            std::uint32_t expected = d;
            // A canvas pixel belongs to the picture when its centre lies inside the drawn width.
            // At 1.37 times the size the width is 460.32, so the last pixel drawn is 462, whose
            // centre 462.5 is still below 463.32.
            if (x >= 3 && x + 0.5 < 3 + c.width) {
                // The source pixel is the one under the canvas pixel's centre. At x 10 with the
                // 1.37 stretch, 7.5 / 1.37 is about 5.47, so source pixel 5 is taken, with no
                // mixing of neighbours.
                const std::uint32_t s = picture[static_cast<std::size_t>(std::floor((x + 0.5 - 3) * k))];
                const std::uint32_t a = (s >> 24) * c.alpha / 255;
                // A word keeps blue in its lowest byte, so the tint is listed blue first to match
                // the shift by `8 * ch`.
                const std::uint32_t tint[3] = {c.tint.b, c.tint.g, c.tint.r};
                expected = 0xFF000000u;
                for (int ch = 0; ch < 3; ++ch) {
                    const std::uint32_t sc = ((s >> (8 * ch)) & 0xFF) * tint[ch] / 255, dc = (d >> (8 * ch)) & 0xFF;
                    // Every division drops its remainder, and the comparison allows no tolerance.
                    // With coverage 200 at alpha 128, `a` is 100; a channel of 200 over 50 then
                    // gives (20000 + 7750) / 255 = 108.
                    expected |= ((sc * a + dc * (255 - a)) / 255) << (8 * ch);
                }
            }
            ASSERT_EQ(canvas.pixel(x, 1), expected) << "at " << x;
            ASSERT_EQ(canvas.pixel(x, 0), d) << "above the row, at " << x;
        }
    }
}

// Drawing only the changed regions must give exactly the picture a full redraw gives.
TEST_F(Drawing, RepaintingChangedRegionsMatchesAFullRedrawPixelForPixel) {
    auto bg = Sprite::create(h.engine.textures, "background.png");
    bg->setAnchorPoint({0, 0});
    bg->setScale(30); // 64x36 stretched to the screen
    scene->addChild(bg, -1);
    auto clip = ClippingLayer::create();
    clip->setClipPosition({295, 90});
    clip->setClipSize({1330, 820});
    scene->addChild(clip);
    std::vector<SpritePtr> posters;
    for (int i = 0; i < 15; ++i) {
        auto layer = Node::create();
        // Integer division by 5 gives rows at 400, 0 and -400. The third row lies wholly below the
        // clip at first and comes into view only when the content is scrolled up by 400.5.
        layer->setPosition(float(i % 5) * 266, 400 - float(i / 5) * 400);
        auto poster = Sprite::create(h.engine.textures, "gradient.png");
        poster->setScale(239.4f / 266, 300.0f / 400);
        poster->setPosition(133, 228);
        layer->addChild(poster, 1);
        auto name = Label::create(h.engine.textures, "影片" + std::to_string(i), "TrebuchetMS", 30);
        name->setAnchorPoint({0.5f, 0});
        name->setPosition(133, 20);
        layer->addChild(name, 2);
        clip->addClipped(layer);
        posters.push_back(poster);
    }
    auto ring = Sprite::create(h.engine.textures, "ring.png");
    ring->setPosition(1700, 900);
    scene->addChild(ring, 5);
    auto caption = Label::create(h.engine.textures, "再按一次退出程序", "TrebuchetMS", 50, Size{700, 200},
                                 HAlign::Center);
    caption->setPosition(960, 540);
    scene->addChild(caption, 6);
    h.tick();

    auto tile = [&](int i) { return posters[static_cast<std::size_t>(i)]->parent(); };
    std::shared_ptr<Node> extra;
    // The changes run in this order on one scene and add up, so later entries rely on earlier
    // ones: the growth of tile 6 is taken back by the next step, and the ring added to the clip is
    // the one removed after it.
    std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"focus grows a tile", [&] { tile(6)->setScale(1.05f); tile(6)->setLocalZOrder(1); }},
        {"focus moves on", [&] { tile(6)->setScale(1); tile(6)->setLocalZOrder(0); tile(7)->setScale(1.05f); }},
        {"move by a fraction", [&] { ring->setPosition(1650.4f, 880.7f); }},
        {"overlap neighbours", [&] { tile(1)->setPosition(tile(1)->position() + Vec2{150, 0}); }},
        {"raise a tile over its neighbour by order alone", [&] { tile(1)->setLocalZOrder(2); }},
        {"lower it again", [&] { tile(1)->setLocalZOrder(0); }},
        {"recolour", [&] { caption->setColor({0, 174, 255}); }},
        {"fade", [&] { ring->setOpacity(90); }},
        {"hide", [&] { tile(3)->setVisible(false); }},
        {"new text", [&] { caption->setString("无法连接到网络"); }},
        {"add inside the clip", [&] {
             extra = Sprite::create(h.engine.textures, "ring.png");
             // Centred on (10, 10) the 90 pixel ring reaches from -35 to 55, so the clip cuts
             // through its translucent edge on two sides.
             extra->setPosition(10, 10);
             clip->addClipped(extra, 3);
         }},
        {"remove inside the clip", [&] { clip->removeClipped(extra.get()); }},
        {"scroll the clipped content", [&] {
             for (auto& p : posters) p->parent()->setPosition(p->parent()->position() + Vec2{0, 400.5f});
         }},
        {"remove from the scene", [&] { ring->removeFromParent(); }},
        {"shrink the clip", [&] { clip->setClipSize({900, 500}); }},
    };
    for (auto& [what, change] : changes) {
        change();
        // `tick()` tells whether anything was drawn, so a change that goes unnoticed fails here,
        // before the comparison. The first picture comes from the changed regions alone, the
        // second from the full redraw that `invalidateAll()` forces.
        ASSERT_TRUE(h.tick()) << what;
        auto partial = frame();
        h.engine.director.painter().invalidateAll();
        ASSERT_TRUE(h.tick()) << what;
        auto full = frame();
        ASSERT_EQ(partial.size(), full.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < full.size(); ++i) differing += partial[i] != full[i];
        EXPECT_EQ(differing, 0u) << what;
    }
}

TEST_F(Drawing, FocusMoveRepaintsOnlyTheTilesAndAnIdleFrameDrawsNothing) {
    auto bg = Sprite::create(h.engine.textures, "background.png");
    bg->setAnchorPoint({0, 0});
    bg->setScale(30);
    scene->addChild(bg, -1);
    std::vector<NodePtr> tiles;
    for (int i = 0; i < 10; ++i) {
        auto t = Sprite::create(h.engine.textures, "gradient.png");
        t->setAnchorPoint({0, 0});
        t->setPosition(float(i % 5) * 300, float(i / 5) * 450);
        scene->addChild(t);
        tiles.push_back(t);
    }
    h.tick();
    EXPECT_FALSE(h.tick()) << "nothing changed, nothing drawn";
    // Growing by 5 percent keeps both tiles clear of the rest: 266 points become 279.3, while
    // columns start 300 apart.
    tiles[2]->setScale(1.05f);
    tiles[3]->setScale(1.05f);
    ASSERT_TRUE(h.tick());
    float area = 0;
    for (auto& r : h.engine.director.painter().lastRegions()) area += r.area();
    EXPECT_GT(area, 266 * 400);
    // The bound is four tiles' worth, 446,880 points, about a fifth of the screen. Two grown tiles
    // need roughly 234,600, which leaves room for their old places and for rounding, but not for a
    // full repaint.
    EXPECT_LT(area, 4 * 266 * 420);
}

// A focus move between a tall tile and a wide one beside it repaints the two tiles, not the
// box around both, and no pixel is in two regions.
TEST_F(Drawing, DamageOfTwoShapesBesideEachOtherStaysTwoShapes) {
    ASSERT_TRUE(writeTestPicture(dir + "/plain.png", 10, 10, [](int, int) { return rgb(90, 90, 90); }));
    auto tall = Sprite::create(h.engine.textures, "plain.png");
    tall->setAnchorPoint({0, 0});
    tall->setScale(44.1f, 84);
    // Scaled from 10 x 10, the tall tile is 441 x 840 and reaches x 501, while the wide one, 563 x
    // 394, starts at x 500. They share a strip one point wide, so keeping the regions free of
    // overlap takes more than listing both rectangles.
    tall->setPosition(60, 50);
    auto wide = Sprite::create(h.engine.textures, "plain.png");
    wide->setAnchorPoint({0, 0});
    wide->setScale(56.3f, 39.4f);
    wide->setPosition(500, 496);
    scene->addChild(tall);
    scene->addChild(wide);
    h.tick();
    tall->setOpacity(200);
    wide->setOpacity(200);
    ASSERT_TRUE(h.tick());
    const auto& regions = h.engine.director.painter().lastRegions();
    float area = 0;
    Rect box;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        area += regions[i].area();
        box = box.united(regions[i]);
        for (std::size_t j = i + 1; j < regions.size(); ++j) EXPECT_FALSE(regions[i].intersects(regions[j]));
    }
    EXPECT_GE(area, 441 * 840 + 563 * 394);
    // Allows one extra point on each side of both tiles, hence 443 x 842 and 565 x 396, and a
    // tenth on top. The box around both is about 1003 x 840, or 842,520 points against some
    // 592,000 for the tiles.
    EXPECT_LT(area, 1.1f * (443 * 842 + 565 * 396));
    EXPECT_GT(box.area(), 1.3f * area) << "the box around both costs 40 % more";
}

// A picture kept as three bytes a pixel, and a text kept as the coverage of its white,
// draw every pixel as the same picture in words does: at their own size (rows of every
// length the fast path and its tail meet), cut, stretched, tinted, faded, moved by an
// offset, under clips.
TEST(Blending, PicturesOfOneOrThreeBytesAPixelDrawAsTheSamePicturesInWords) {
    std::uint32_t seed = 41;
    auto random = [&] { return seed = seed * 1664525u + 1013904223u; };
    // Gives a number from 0 to n - 1, taken from the better upper bits; `n` must be above zero.
    auto below = [&](int n) { return static_cast<int>((random() >> 8) % static_cast<std::uint32_t>(n)); };
    for (int round = 0; round < 120; ++round) {
        const bool text = round % 2 == 1;
        SCOPED_TRACE(std::string(text ? "coverage" : "packed") + ", round " + std::to_string(round));
        const int w = 1 + below(70), h = 1 + below(30);
        std::vector<std::uint32_t> words;
        std::vector<std::uint8_t> bytes;
        for (int p = 0; p < w * h; ++p) {
            const std::uint32_t c = random() >> 8;
            if (text) {
                // Clear and solid stretches, as a text has, between partial coverage.
                const int kind = (p / 7) % 3;
                const std::uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : std::uint8_t(c);
                // The same coverage written as a word: the value as alpha over pure white, which
                // the tint then colours.
                words.push_back(std::uint32_t(a) << 24 | 0xFFFFFFu);
                bytes.push_back(a);
            } else {
                words.push_back(0xFF000000u | c);
                // Packed pixels are stored lowest byte first, so blue, green, red, the order in
                // which the bytes lie in the word `c`.
                bytes.insert(bytes.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
            }
        }
        const engine::sdl::PixelView inWords{words.data(), w, h, w, !text};
        // Row lengths are given in bytes here, so `w` for coverage and `3 * w` for packed pixels,
        // while the view in words counts `w` pixels.
        const auto inBytes = text ? engine::sdl::PixelView::ofCoverage(bytes.data(), w, h, w)
                                  : engine::sdl::PixelView::ofPacked(bytes.data(), w, h, 3 * w);
        EXPECT_EQ(engine::sdl::allOpaque(inBytes), engine::sdl::allOpaque(inWords));
        engine::sdl::SoftwareCanvas a(100, 60), b(100, 60);
        for (int i = 0; i < 100 * 60; ++i) a.pixels()[i] = b.pixels()[i] = 0xFF000000u | (random() >> 8);
        const Rect clip{float(below(30)), float(below(20)), float(30 + below(70)), float(20 + below(40))};
        // Half of the rounds take the whole picture, the others a random cut that may run past its
        // right or bottom edge: in a picture 10 wide, a cut from 9 with width 10 ends at 19. Both
        // forms must treat that alike.
        const Rect source = below(2) ? Rect{0, 0, float(w), float(h)}
                                     : Rect{float(below(w)), float(below(h)), float(1 + below(w)), float(1 + below(h))};
        const bool ownSize = below(2);
        // The target may start up to 5 points outside the canvas. Its own size keeps one source
        // pixel per canvas pixel; otherwise the size is a fraction from 1 to 120.9 wide, which
        // stretches or shrinks the picture.
        const Rect dest{float(below(40)) - 5, float(below(30)) - 5, ownSize ? source.w : 1 + below(1200) / 10.0f,
                        ownSize ? source.h : 1 + below(700) / 10.0f};
        // Kind 1 tints, kind 2 fades, and 0 and 3 draw plainly, so untouched drawing gets half of
        // the rounds and tint and fade never meet.
        const int kind = below(4);
        const Color3B tint = kind == 1 ? Color3B{200, 90, 255} : kWhite;
        const std::uint8_t alpha = kind == 2 ? std::uint8_t(1 + below(254)) : 255;
        const int ox = below(7) - 3, oy = below(7) - 3;
        for (auto* canvas : {&a, &b}) {
            canvas->setClip(clip);
            canvas->setOffset(ox, oy);
        }
        a.draw(inWords, source, dest, tint, alpha);
        b.draw(inBytes, source, dest, tint, alpha);
        a.finish();
        b.finish();
        std::size_t differing = 0;
        for (int i = 0; i < 100 * 60; ++i) differing += a.pixels()[i] != b.pixels()[i];
        EXPECT_EQ(differing, 0u);
    }
}

// What a later opaque picture or fill covers is left undrawn: a frame drawn in one go comes
// out exactly as drawing each step to the end before the next. Random pictures (opaque,
// translucent, stretched, tinted, faded), fills and clips, overlapping in every way.
TEST(Blending, SkippingWhatLaterDrawingCoversLeavesEveryPixelAsDrawingItAll) {
    std::uint32_t seed = 99;
    auto random = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto below = [&](int n) { return static_cast<int>((random() >> 8) % static_cast<std::uint32_t>(n)); };
    std::vector<std::vector<std::uint32_t>> pictures;
    std::vector<engine::sdl::PixelView> views;
    for (int i = 0; i < 6; ++i) {
        const int w = 5 + below(40), h = 5 + below(40);
        const bool opaque = i % 2 == 0;
        pictures.emplace_back();
        for (int p = 0; p < w * h; ++p)
            pictures.back().push_back((opaque ? 0xFF000000u : (random() & 0xFF000000u)) | (random() >> 8));
        // The view keeps a bare pointer, so it is made only once the picture has all its pixels,
        // since adding more could move them. Later growth of the outer vector moves the inner
        // vectors but leaves their pixel buffers where they are.
        views.push_back({pictures.back().data(), w, h, w, opaque});
    }
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        engine::sdl::SoftwareCanvas stepByStep(120, 90), inOneGo(120, 90);
        for (int step = 0; step < 25; ++step) {
            // Both canvases get the same clip before each step, so `inOneGo` collects drawing
            // under 25 different clips. Something drawn later may hide earlier work only inside
            // its own clip.
            const Rect clip{float(below(60)), float(below(45)), float(20 + below(100)), float(20 + below(80))};
            stepByStep.setClip(clip);
            inOneGo.setClip(clip);
            if (below(6) == 0) {
                const Color3B colour{std::uint8_t(below(256)), std::uint8_t(below(256)), std::uint8_t(below(256))};
                stepByStep.fill(colour);
                inOneGo.fill(colour);
            } else {
                const auto& view = views[static_cast<std::size_t>(below(6))];
                // Starting at 2 at most and 3 shorter than the picture, the cut stays inside it;
                // the smallest picture, 5 wide, still leaves 2 pixels.
                const Rect source{float(below(3)), float(below(3)), float(view.width - 3), float(view.height - 3)};
                const Rect dest{below(1300) / 10.0f - 10, below(1000) / 10.0f - 10, below(900) / 10.0f + 1,
                                below(700) / 10.0f + 1};
                const int kind = below(4);
                const Color3B tint = kind == 1 ? Color3B{200, 90, 255} : kWhite;
                const std::uint8_t alpha = kind == 2 ? 140 : 255;
                stepByStep.draw(view, source, dest, tint, alpha);
                // Finishing after every step leaves nothing waiting that a later step could cover,
                // so this canvas serves as the reference. The `finish()` at the end of the step
                // does the same for fills.
                stepByStep.finish();
                inOneGo.draw(view, source, dest, tint, alpha);
            }
            stepByStep.finish();
        }
        // The only `finish()` for this canvas in a round, so all 25 steps are resolved together
        // and covered work has its chance to be skipped.
        inOneGo.finish();
        std::size_t differing = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) differing += stepByStep.pixel(x, y) != inOneGo.pixel(x, y);
        EXPECT_EQ(differing, 0u);
    }
}
