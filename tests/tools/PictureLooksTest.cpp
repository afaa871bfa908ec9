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

// Solid strong blue all along, with a near-white core somewhere: a frame that shows on light
// and on dark tiles alike.
void expectFrame(const std::vector<Pixel>& band) {
    int brightest = 0;
    for (size_t i = 0; i < band.size(); ++i) {
        EXPECT_GE(band[i].a, 230) << i;
        EXPECT_GE(band[i].b, 230) << i;
        brightest = std::max(brightest, std::min({band[i].r, band[i].g, band[i].b}));
    }
    EXPECT_GE(brightest, 200) << "no bright core";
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
        SurfacePtr a = loadBuilt(std::string(lit.path)), b = loadBuilt(plain);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        EXPECT_GT(countDifferent(a.get(), b.get(), 40), a->w * a->h / 4);
        EXPECT_GT(luminance(a.get()), luminance(b.get()) * 1.5) << "the lit look must be the brighter one";
        ++pairs;
    }
    EXPECT_GE(pairs, 9 + 12);  // seven option stems, two dialog buttons, twelve keys
}

// The focus a viewer sees at three metres: a frame several points wide whatever tile colour
// it meets, clear where the tile's picture lies.
TEST(PictureLooks, FocusFramesAreBrightSeveralPixelsWideAndClearInside) {
    {
        // Stretched to its tile plus 5 points a side and drawn under the tile, a Free frame
        // shows only its outer edge: 5 points are 3 to 8 of its pixels for tiles from
        // 200 x 390 to 560 x 800. Past the outermost pixel of glow, those pixels are all frame.
        SurfacePtr s = loadBuilt("Common/ImgSelect_Free.png");
        ASSERT_NE(s, nullptr);
        const int w = s->w, h = s->h;
        for (int y = 20; y < h - 20; ++y)
            for (int x = 20; x < w - 20; ++x) ASSERT_EQ(pixelAt(s.get(), x, y).a, 0) << x << "," << y;
        expectFrame(walk(s.get(), 1, h / 2, 1, 0, 8));
        expectFrame(walk(s.get(), w - 2, h / 2, -1, 0, 8));
        expectFrame(walk(s.get(), w / 2, 1, 0, 1, 8));
        expectFrame(walk(s.get(), w / 2, h - 2, 0, -1, 8));
    }
    {
        // A Film frame fills the cell and runs round the poster (0.9 w x 0.75 h, centred
        // 0.57 h from the bottom), which covers its middle.
        SurfacePtr s = loadBuilt("Common/ImgSelect_Film.png");
        ASSERT_NE(s, nullptr);
        const int left = 13, right = 253, top = 22, bottom = 322; // the poster's edges
        for (int y = top + 6; y < bottom - 6; ++y)
            for (int x = left + 6; x < right - 6; ++x) ASSERT_EQ(pixelAt(s.get(), x, y).a, 0) << x << "," << y;
        const int midX = (left + right) / 2, midY = (top + bottom) / 2;
        expectFrame(walk(s.get(), left - 1, midY, -1, 0, 5));
        expectFrame(walk(s.get(), right, midY, 1, 0, 5));
        expectFrame(walk(s.get(), midX, top - 1, 0, -1, 5));
        expectFrame(walk(s.get(), midX, bottom, 0, 1, 5));
        EXPECT_EQ(pixelAt(s.get(), midX, 0).a, 0) << "the glow stays inside the cell";
        EXPECT_EQ(pixelAt(s.get(), 0, midY).a, 0);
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
