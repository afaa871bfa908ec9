#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "picgen/Paint.h"

using namespace picgen;
using namespace picgen::testing;

namespace {

constexpr double kPi = 3.14159265358979;

// Clockwise angle from the top, in degrees, of the brightest part of a loading frame.
double brightAngle(const SDL_Surface* s) {
    double sx = 0, sy = 0;
    const double cx = s->w / 2.0, cy = s->h / 2.0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Pixel p = pixelAt(s, x, y);
            const double lum = (0.3 * p.r + 0.59 * p.g + 0.11 * p.b) / 255.0 * p.a / 255.0;
            const double w = std::max(0.0, lum - 0.72);  // the head only, not its fading tail
            const double a = std::atan2(x + 0.5 - cx, -(y + 0.5 - cy));
            sx += w * std::sin(a);
            sy += w * std::cos(a);
        }
    return std::atan2(sx, sy) * 180.0 / kPi;
}

double luminance(const SDL_Surface* s) {
    double sum = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Pixel p = pixelAt(s, x, y);
            sum += (0.3 * p.r + 0.59 * p.g + 0.11 * p.b) * p.a / 255.0;
        }
    return sum / (s->w * s->h);
}

// The pixels met walking from (x, y) in steps of (dx, dy).
std::vector<Pixel> walk(const SDL_Surface* s, int x, int y, int dx, int dy, int steps) {
    std::vector<Pixel> out;
    for (int i = 0; i < steps; ++i) out.push_back(pixelAt(s, x + i * dx, y + i * dy));
    return out;
}

// The focus ring's two tones: its near-white core and the near-black edge between it and a
// light poster.
bool isCore(const Pixel& p) { return p.a >= 240 && std::min({p.r, p.g, p.b}) >= 230; }
bool isEdge(const Pixel& p) { return p.a >= 240 && std::max({p.r, p.g, p.b}) <= 40; }

// Where the title bar and the detail scenes' tabs stand: the screens' ground.
constexpr Pixel kGround{13, 22, 42, 255};

// How a lit button looks when focused: a tab of the detail scenes' tab row has its lit
// picture drawn twice (as its chosen and as its focus picture), every other button once.
SurfacePtr focusedLook(const Picture& lit, const SDL_Surface* picture) {
    if (lit.kind == Kind::TabButton) return onGround({picture, picture}, kGround);
    return onGround({picture}, kGround);
}

}  // namespace

TEST(PictureLooks, LoadingFramesTurnTheBrightSegmentBy30DegreesEachFrame) {
    std::vector<SurfacePtr> frames;
    for (int i = 1; i <= 12; ++i) {
        frames.push_back(loadBuilt("loading/loading_0" + std::to_string(i) + ".png"));
        ASSERT_NE(frames.back(), nullptr);
    }
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const int next = (i + 1) % 12;  // the animation loops, so 12 leads back to 1
        double step = brightAngle(frames[static_cast<size_t>(next)].get()) - brightAngle(frames[static_cast<size_t>(i)].get());
        step = std::remainder(step, 360.0);
        EXPECT_NEAR(step, 30.0, 1.5);
        for (int j = i + 1; j < 12; ++j)
            EXPECT_GT(countDifferent(frames[static_cast<size_t>(i)].get(), frames[static_cast<size_t>(j)].get(), 8), 200)
                << "frames " << i + 1 << " and " << j + 1 << " look alike";
    }
    EXPECT_NEAR(brightAngle(frames[0].get()), 0.0, 1.5) << "the first frame lights the top";
}

// The captions are what the viewer reads on buttons, tabs, keys and badges: drawing the same
// record without its texts must give a visibly different picture.
TEST(PictureLooks, PicturesWithTextShowIt) {
    int checked = 0;
    for (const Picture& p : pictures()) {
        if (p.caption.empty() && p.detail.empty()) continue;
        SCOPED_TRACE(std::string(p.path));
        SurfacePtr built = loadBuilt(std::string(p.path));
        ASSERT_NE(built, nullptr);
        Picture bare = p;
        bare.caption = {};
        bare.detail = {};
        SurfacePtr without = render(bare, sharedText());
        EXPECT_GT(countDifferent(built.get(), without.get(), 40), 60) << "no text to be seen";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(PictureLooks, LitAndPlainLooksOfAButtonDifferClearly) {
    int pairs = 0;
    for (const Picture& lit : pictures()) {
        std::string plain(lit.path);
        if (plain.starts_with("Common/Search/keyboard_2_")) {
            plain.replace(0, std::string("Common/Search/keyboard_2_").size(), "Common/Search/keyboard_1_");
        } else if (plain.ends_with("_1.png") && (plain.starts_with("Common/Option/") || plain.starts_with("Common/Update/"))) {
            plain.replace(plain.size() - 6, 6, "_2.png");
        } else {
            continue;
        }
        if (findPicture(plain) == nullptr) continue;  // keys 13 and 14 have other plain names
        SCOPED_TRACE(std::string(lit.path) + " vs " + plain);
        SurfacePtr litPicture = loadBuilt(std::string(lit.path)), plainPicture = loadBuilt(plain);
        ASSERT_NE(litPicture, nullptr);
        ASSERT_NE(plainPicture, nullptr);
        ASSERT_EQ(litPicture->w, plainPicture->w);
        ASSERT_EQ(litPicture->h, plainPicture->h);
        SurfacePtr a = focusedLook(lit, litPicture.get()), b = onGround({plainPicture.get()}, kGround);
        EXPECT_GT(countDifferent(a.get(), b.get(), 40), a->w * a->h / 4);
        EXPECT_GT(luminance(a.get()), luminance(b.get()) * 1.5) << "the lit look must be the brighter one";
        ++pairs;
    }
    EXPECT_GE(pairs, 9 + 12);  // seven option stems, two dialog buttons, twelve keys
}

// The focus a viewer sees at three metres: a near-white ring, parted from the poster by a
// near-black edge, clear where the tile's picture lies.
TEST(PictureLooks, FocusFramesAreANearWhiteRingWithADarkEdgeAndClearInside) {
    {
        // Sized as nine slices to its tile plus 5 points a side and drawn under the tile, a
        // Free frame shows its outer 5 pixels: 4 of core, then the edge, which goes on under
        // the tile so that no gap can show.
        SurfacePtr s = loadBuilt("Common/ImgSelect_Free.png");
        ASSERT_NE(s, nullptr);
        const int w = s->w, h = s->h;
        for (int y = 20; y < h - 20; ++y)
            for (int x = 20; x < w - 20; ++x) ASSERT_EQ(pixelAt(s.get(), x, y).a, 0) << x << "," << y;
        const struct {
            int x, y, dx, dy;
        } sides[] = {{0, h / 2, 1, 0}, {w - 1, h / 2, -1, 0}, {w / 2, 0, 0, 1}, {w / 2, h - 1, 0, -1}};
        for (const auto& side : sides) {
            const auto band = walk(s.get(), side.x, side.y, side.dx, side.dy, 10);
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(isCore(band[static_cast<size_t>(i)])) << i;
            for (int i = 5; i < 10; ++i) EXPECT_TRUE(isEdge(band[static_cast<size_t>(i)])) << i;
        }
    }
    {
        // A Film frame fills the cell and runs round the poster (0.9 w x 0.75 h, centred
        // 0.57 h from the bottom), which covers its middle: outwards from the poster's edge
        // the dark edge, then 8 pixels of core (8.4 on screen, the tile grown by 5 %), then a
        // glow that ends inside the cell.
        SurfacePtr s = loadBuilt("Common/ImgSelect_Film.png");
        ASSERT_NE(s, nullptr);
        const int left = 13, right = 253, top = 22, bottom = 322; // the poster's edges
        for (int y = top + 6; y < bottom - 6; ++y)
            for (int x = left + 6; x < right - 6; ++x) ASSERT_EQ(pixelAt(s.get(), x, y).a, 0) << x << "," << y;
        const int midX = (left + right) / 2, midY = (top + bottom) / 2;
        const struct {
            int x, y, dx, dy;
        } sides[] = {{left, midY, -1, 0}, {right - 1, midY, 1, 0}, {midX, top, 0, -1}, {midX, bottom - 1, 0, 1}};
        for (const auto& side : sides) {
            const auto band = walk(s.get(), side.x, side.y, side.dx, side.dy, 11);
            for (int i = 0; i < 2; ++i) EXPECT_TRUE(isEdge(band[static_cast<size_t>(i)])) << i;
            for (int i = 4; i < 10; ++i) EXPECT_TRUE(isCore(band[static_cast<size_t>(i)])) << i;
        }
        EXPECT_EQ(pixelAt(s.get(), midX, 0).a, 0) << "the glow stays inside the cell";
        EXPECT_EQ(pixelAt(s.get(), 0, midY).a, 0);
    }
}

// Where a control has both a chosen and a focused look, the two must not be taken for each
// other. The title bar's current page has a quiet mark behind its caption (a translucent
// plate and an accent bar), nothing of the focus ring's white; a title tile shows the focus
// by its size.
TEST(PictureLooks, TheTitleBarsCurrentPageIsNoFocusLook) {
    SurfacePtr s = loadBuilt("Common/MainTitle_Item_Sel.png");
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) ASSERT_FALSE(isCore(pixelAt(s.get(), x, y))) << x << "," << y;
    EXPECT_LT(pixelAt(s.get(), s->w / 2, s->h / 3).a, 128) << "the ground shows through the plate";
    int bar = 0;
    for (int y = s->h * 2 / 3; y < s->h; ++y) bar += pixelAt(s.get(), s->w / 2, y).a == 255;
    EXPECT_GE(bar, 3) << "the accent bar under the caption";
}

// A tab of the detail scenes is chosen (the current tab, while the focus is in the list
// below it) or focused. Chosen, the toolkit draws its lit picture once over its plain one;
// focused, twice over the ground. The two must look clearly apart, the focused one the
// brighter, and the caption must read the same in both.
TEST(PictureLooks, ATabThatIsOnlyChosenLooksUnlikeAFocusedOne) {
    for (const char* stem : {"Common/Option/xiangqing", "Common/Option/yanyuan"}) {
        SCOPED_TRACE(stem);
        SurfacePtr lit = loadBuilt(std::string(stem) + "_1.png"), plain = loadBuilt(std::string(stem) + "_2.png");
        ASSERT_NE(lit, nullptr);
        ASSERT_NE(plain, nullptr);
        SurfacePtr chosen = onGround({plain.get(), lit.get()}, kGround);
        SurfacePtr focused = onGround({lit.get(), lit.get()}, kGround);
        EXPECT_GT(countDifferent(chosen.get(), focused.get(), 24), lit->w * lit->h / 3);
        // Focused, the plate is the more vivid blue and the glow around it the brighter.
        auto vividness = [](const SDL_Surface* look) {
            double sum = 0;
            for (int y = look->h / 4; y < look->h * 3 / 4; ++y)
                for (int x = look->w / 8; x < look->w / 4; ++x) sum += pixelAt(look, x, y).b - pixelAt(look, x, y).r;
            return sum;
        };
        auto glowAround = [](const SDL_Surface* look) {
            double sum = 0;
            for (int x = 40; x < look->w - 40; ++x) sum += pixelAt(look, x, 4).b + pixelAt(look, x, look->h - 5).b;
            return sum;
        };
        EXPECT_GT(vividness(focused.get()), vividness(chosen.get()) * 1.25);
        EXPECT_GT(glowAround(focused.get()), glowAround(chosen.get()) * 1.25);
        // The caption is whole in one copy: its middle is as white chosen as focused.
        int whiteInBoth = 0;
        for (int y = 0; y < lit->h; ++y)
            for (int x = 0; x < lit->w; ++x) {
                const Pixel a = pixelAt(chosen.get(), x, y), b = pixelAt(focused.get(), x, y);
                whiteInBoth += std::min({a.r, a.g, a.b, b.r, b.g, b.b}) >= 245;
            }
        EXPECT_GT(whiteInBoth, 200);
    }
}

// The chosen look of a title-bar tile is drawn behind the tile's own picture, so the tab
// pictures must be clear around their caption.
TEST(PictureLooks, TitleBarTabsAreClearAroundTheCaption) {
    for (const Picture& p : pictures()) {
        if (!p.path.starts_with("Common/Option_Btn_")) continue;
        SCOPED_TRACE(std::string(p.path));
        SurfacePtr s = loadBuilt(std::string(p.path));
        ASSERT_NE(s, nullptr);
        for (int x = 0; x < s->w; ++x) {
            EXPECT_EQ(pixelAt(s.get(), x, 0).a, 0);
            EXPECT_EQ(pixelAt(s.get(), x, s->h - 1).a, 0);
        }
    }
}

// Stretched pictures: the toast box and the filter veil are drawn as nine-slice images at
// many times their size, so their middle bands must be even; the box is opaque, and the
// veils let the screen behind show through.
TEST(PictureLooks, StretchedPicturesAreEvenInTheMiddleAndVeilsAreTranslucent) {
    SurfacePtr box = loadBuilt("Common/Box.png");
    ASSERT_NE(box, nullptr);
    const int margin = box->w / 3;
    for (int x = margin; x < box->w - margin; ++x) {
        const Pixel ref = pixelAt(box.get(), margin, box->h / 2);
        const Pixel p = pixelAt(box.get(), x, box->h / 2);
        EXPECT_LE(std::abs(p.r - ref.r) + std::abs(p.g - ref.g) + std::abs(p.b - ref.b) + std::abs(p.a - ref.a), 6) << x;
    }
    // The notice is read over any screen: nothing under its box may show through.
    for (int y = 4; y < box->h - 4; ++y) ASSERT_EQ(pixelAt(box.get(), box->w / 2, y).a, 255) << y;
    for (const char* path : {"Common/Gray_BG.png", "Common/LucencyBG.png"}) {
        SCOPED_TRACE(path);
        SurfacePtr s = loadBuilt(path);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < s->h; y += 7)
            for (int x = 0; x < s->w; x += 7) {
                const int a = pixelAt(s.get(), x, y).a;
                ASSERT_GT(a, 120) << x << "," << y;
                ASSERT_LT(a, 250) << x << "," << y;
            }
    }
}
