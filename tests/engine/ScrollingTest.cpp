// Content that moves by whole points is moved, not drawn again, and every frame still
// comes out exactly as a full redraw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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

std::vector<std::uint32_t> pixelsOf(const sdl::SoftwareCanvas& c) {
    return {c.pixels(), c.pixels() + static_cast<std::size_t>(c.width()) * c.height()};
}

struct Random {
    std::uint32_t seed;
    std::uint32_t next() { return seed = seed * 1664525u + 1013904223u; }
    int below(int n) { return static_cast<int>((next() >> 8) % static_cast<std::uint32_t>(n)); }
    bool chance(int inN) { return below(inN) == 0; }
};

// A page as the grids make it: a backdrop that shows between the tiles and does not move,
// and in a clip, tiles of an opaque poster (stretched a little), a translucent frame, a
// name under the poster and a grade over it, one tile grown and raised as the focus is.
class Scrolling : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dir = testing_support::temporaryDir("scrolling");
        h.engine.files.addSearchPath(dir, true);
        ASSERT_TRUE(writeTestPicture(dir + "/backdrop.png", 64, 36, [](int x, int y) {
            return rgb(10 + x * 3, 20 + y * 5, 60 + (x * y) % 90);
        }));
        ASSERT_TRUE(writeTestPicture(dir + "/poster.png", 240, 300, [](int x, int y) {
            return rgb(x % 256, (y * 255) / 299, (x * y) % 251);
        }));
        ASSERT_TRUE(writeTestPicture(dir + "/frame.png", 30, 30, [](int x, int y) {
            const bool edge = x < 4 || y < 4 || x > 25 || y > 25;
            return ((edge ? 220u : 40u) << 24) | 0x00FFD080u;
        }));
        ASSERT_TRUE(writeTestPicture(dir + "/ring.png", 90, 90, [](int x, int y) {
            int dx = x - 45, dy = y - 45, d2 = dx * dx + dy * dy;
            std::uint32_t a = d2 < 900 ? 0 : d2 < 1600 ? 200 : d2 < 2025 ? 90 : 0;
            return (a << 24) | 0x0040C0FFu;
        }));
        scene = Scene::create("Scrolling");
        auto backdrop = Sprite::create(h.engine.textures, "backdrop.png");
        backdrop->setAnchorPoint({0, 0});
        backdrop->setScale(30);
        scene->addChild(backdrop, -1);
        clip = ClippingLayer::create();
        clip->setClipPosition({400, 240});
        clip->setClipSize({1330, 800});
        scene->addChild(clip);
        for (int i = 0; i < 40; ++i) {
            auto tile = Node::create();
            tile->setContentSize({266, 400});
            tile->setPosition(float(i % 5) * 266, 400 - float(i / 5) * 400);
            auto poster = Sprite::create(h.engine.textures, "poster.png");
            poster->setScale(239.4f / 240, 1);
            poster->setPosition(133, 228);
            tile->addChild(poster, 1);
            auto frame = NineSliceSprite::create(h.engine.textures, "frame.png");
            frame->setPreferredSize({250, 312});
            frame->setPosition(133, 228);
            frame->setVisible(i % 7 == 3);
            tile->addChild(frame, 2);
            auto name = Label::create(h.engine.textures, "影片" + std::to_string(i), "TrebuchetMS", 30);
            name->setAnchorPoint({0.5f, 0});
            name->setPosition(133, 20);
            tile->addChild(name, 3);
            auto grade = Label::create(h.engine.textures, "8." + std::to_string(i % 10), "TrebuchetMS", 30);
            grade->setAnchorPoint({1, 0});
            grade->setPosition(240, 80);
            tile->addChild(grade, 3);
            clip->addClipped(tile);
            tiles.push_back(tile);
        }
        // Inside the clip but staying where it is, and over the clip from outside it.
        still = Sprite::create(h.engine.textures, "ring.png");
        still->setPosition(700, 500);
        clip->addClipped(still, 5);
        over = Sprite::create(h.engine.textures, "ring.png");
        over->setPosition(1200, 700);
        scene->addChild(over, 3);
        h.engine.director.runWithScene(scene);
        h.tick();
    }

    // Draws the frame and checks it against a full redraw of the same scene.
    void expectSameAsFullRedraw(const std::string& what) {
        ASSERT_TRUE(h.tick()) << what;
        moved += !h.engine.director.painter().lastMoved().empty();
        const auto partial = pixelsOf(h.graphics->canvas());
        h.engine.director.painter().invalidateAll();
        ASSERT_TRUE(h.tick()) << what;
        const auto full = pixelsOf(h.graphics->canvas());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < full.size(); ++i) differing += partial[i] != full[i];
        ASSERT_EQ(differing, 0u) << what;
    }

    void moveTiles(Vec2 by) {
        for (auto& t : tiles) t->setPosition(t->position() + by);
    }

    void focus(std::size_t i, bool on) {
        tiles[i]->setScale(on ? 1.05f : 1);
        tiles[i]->setLocalZOrder(on ? 1 : 0);
    }

    HeadlessEngine h;
    ScenePtr scene;
    ClippingLayerPtr clip;
    std::vector<NodePtr> tiles;
    SpritePtr still, over;
    int moved = 0;
};

} // namespace

// Steps of every size and direction, and in the same frames what a page does while it
// scrolls: the focus moves, a tile is raised, something inside or over the clip changes,
// a tile goes or comes, a step of a fraction.
TEST_F(Scrolling, EveryFrameOfRandomScrollsEqualsAFullRedraw) {
    Random random{2024};
    tiles[2]->setPosition(tiles[2]->position() + Vec2{150, 0}); // half over tile 3
    focus(7, true);
    std::size_t focused = 7;
    NodePtr extra;
    for (int round = 0; round < 120; ++round) {
        std::string what = "round " + std::to_string(round) + ":";
        const int kind = random.below(4);
        const float step = float(random.below(140) - 70);
        Vec2 by = kind == 1 ? Vec2{step, 0} : kind == 2 ? Vec2{step, float(random.below(9) - 4)} : Vec2{0, step};
        // The walk stays about the first rows, which are in view.
        const Vec2 first = tiles[0]->position() + by;
        if (first.y < 200 || first.y > 700) by.y = -by.y;
        if (first.x < -150 || first.x > 150) by.x = -by.x;
        what += " move " + std::to_string(by.x) + "," + std::to_string(by.y);
        moveTiles(by);
        switch (random.below(12)) {
        case 0:
            what += " focus moves on";
            focus(focused, false);
            focused = static_cast<std::size_t>(random.below(static_cast<int>(tiles.size())));
            focus(focused, true);
            break;
        case 1:
            // Of two tiles that overlap, the one over the other changes by order alone.
            what += " a tile raised";
            tiles[random.chance(2) ? 2 : 3]->setLocalZOrder(random.below(3));
            break;
        case 2:
            what += " the still ring moves";
            still->setPosition(still->position() + Vec2{float(random.below(50) - 25), 10.5f});
            break;
        case 3:
            what += " the ring over the clip fades";
            over->setOpacity(static_cast<std::uint8_t>(random.below(256)));
            break;
        case 4:
            what += " a frame shows";
            tiles[static_cast<std::size_t>(random.below(40))]->children()[1]->setVisible(random.chance(2));
            break;
        case 5:
            what += " a tile comes or goes";
            if (extra) {
                clip->removeClipped(extra.get());
                extra.reset();
            } else {
                extra = Sprite::create(h.engine.textures, "poster.png");
                extra->setPosition(float(random.below(1300)), float(random.below(800)));
                clip->addClipped(extra, random.below(3) - 1);
            }
            break;
        case 6:
            what += " a step of a fraction";
            moveTiles({0, 0.5f});
            break;
        case 7:
            what += " a name changes";
            static_cast<Label&>(*tiles[static_cast<std::size_t>(random.below(40))]->children()[2]).setString("新");
            break;
        default: break;
        }
        expectSameAsFullRedraw(what);
    }
    EXPECT_GT(moved, 60) << "most frames moved their pixels";
}

// A glide of the kind a grid makes, every tile its own move to whole points: each frame
// moves by the same whole step, and is still a full redraw's picture.
TEST_F(Scrolling, AGlideBetweenWholePointsMovesItsPixelsEveryFrame) {
    focus(6, true);
    h.tick();
    for (auto& t : tiles) h.engine.runAction(t, MoveTo(0.1, t->position() + Vec2{0, 400}));
    int frames = 0;
    while (h.engine.actions.runningCount() > 0) {
        h.clock.advance(1.0 / 60);
        for (auto& t : tiles) {
            ASSERT_EQ(t->position().y, std::floor(t->position().y)) << "on whole points";
        }
        expectSameAsFullRedraw("glide frame " + std::to_string(frames));
        ++frames;
    }
    EXPECT_GE(frames, 6);
    EXPECT_GE(moved, frames - 1) << "every frame that moved the tiles moved their pixels";
}

// Only what the move cannot take along is painted: the strip that comes into view, what
// lies between the pictures, and the backdrop they uncover; never the whole clip.
TEST_F(Scrolling, AStepPaintsFarLessThanTheClip) {
    moveTiles({0, 67});
    ASSERT_TRUE(h.tick());
    const auto& painter = h.engine.director.painter();
    float painted = 0, moved = 0;
    for (const Rect& r : painter.lastRegions()) painted += r.area();
    for (const Rect& r : painter.lastMoved()) moved += r.area();
    EXPECT_EQ(painter.lastMovedBy(), (Offset{0, 67}));
    EXPECT_GT(moved, 0.5f * 1330 * 800);
    EXPECT_LT(painted, 0.45f * 1330 * 800);
}

// The canvas moves pieces as if it read all of them before writing any, whichever way
// they go and however they lie against each other.
TEST(CanvasMove, PiecesMoveAsIfAllWereReadFirst) {
    Random random{7};
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        sdl::SoftwareCanvas canvas(160, 120);
        for (int i = 0; i < 160 * 120; ++i) canvas.pixels()[i] = 0xFF000000u | random.next() >> 8;
        const auto before = pixelsOf(canvas);
        const int dx = random.below(41) - 20, dy = random.below(41) - 20;
        std::vector<sdl::PixelRect> pieces;
        for (int i = 0; i < 6; ++i) {
            const sdl::PixelRect r{random.below(170) - 5, random.below(130) - 5, 1 + random.below(60),
                                   1 + random.below(50)};
            bool overlaps = false;
            for (const auto& p : pieces) overlaps = overlaps || p.intersects(r);
            if (!overlaps) pieces.push_back(r);
        }
        canvas.move(pieces, dx, dy);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                std::uint32_t expected = before[static_cast<std::size_t>(y) * 160 + x];
                for (const auto& p : pieces) {
                    const bool inside = x >= p.x && x < p.right() && y >= p.y && y < p.bottom();
                    const int sx = x - dx, sy = y - dy;
                    if (inside && sx >= 0 && sx < 160 && sy >= 0 && sy < 120)
                        expected = before[static_cast<std::size_t>(sy) * 160 + sx];
                }
                ASSERT_EQ(canvas.pixel(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}
