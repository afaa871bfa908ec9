#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "ForwardingGraphics.h"
#include "HeadlessEngine.h"
#include "TestPictures.h"
#include "engine/Action.h"
#include "engine/ClippingLayer.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/VirtualTime.h"
#include "engine/sdl/Presenter.h"
#include "engine/sdl/SurfacePresenter.h"
#include "engine/sdl/SurfaceScaler.h"
#include "engine/sdl/WindowDisplay.h"

using namespace engine;
using engine::sdl::PixelRect;

namespace {

// An engine drawing into a window of SDL's dummy video driver, whose window surface is
// plain memory that the test can read back.
struct WindowEngine {
    WindowEngine(int width, int height, sdl::PresentMode mode) {
        sdl::DisplayOptions options;
        options.headless = false;
        options.windowWidth = width;
        options.windowHeight = height;
        options.present = mode;
        graphics = std::make_unique<sdl::SdlGraphics>(options);
        engine.setGraphics(graphics.get());
        engine.log.setStderr(false);
    }
    ~WindowEngine() {
        engine.setGraphics(nullptr);
        engine.textures.clear();
    }
    // Draws what changed and waits until the display has been handed all of it.
    bool frame() {
        bool drawn = engine.director.tick();
        graphics->display()->waitShown();
        return drawn;
    }
    SDL_Surface* surface() const {
        return dynamic_cast<const sdl::SurfacePresenter&>(graphics->display()->presenter()).surface();
    }
    std::vector<std::uint32_t> windowPixels() const {
        SDL_Surface* s = surface();
        std::vector<std::uint32_t> out;
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) out.push_back(row[x] | 0xFF000000u);
        }
        return out;
    }

    ManualClock clock;
    Engine engine{clock};
    std::unique_ptr<sdl::SdlGraphics> graphics;
};

// A page of posters in a scrolling clip over a stretched background, with a ring and a
// caption on top: the kinds of change a portal frame makes.
struct PosterPage {
    explicit PosterPage(Engine& e) {
        dir = testing_support::temporaryDir("presenting");
        e.files.addSearchPath(dir, true);
        writeTestPicture(dir + "/poster.png", 266, 400,
                         [](int x, int y) { return rgb(x % 256, (y * 255) / 399, (x * y) % 251); });
        writeTestPicture(dir + "/background.png", 64, 36, [](int x, int y) { return rgb(10 + x, 20 + y, 60); });
        writeTestPicture(dir + "/ring.png", 90, 90, [](int x, int y) {
            int dx = x - 45, dy = y - 45, d2 = dx * dx + dy * dy;
            std::uint32_t a = d2 < 900 ? 0 : d2 < 1600 ? 200 : d2 < 2025 ? 90 : 0;
            return (a << 24) | 0x0040C0FFu;
        });
        scene = Scene::create("Test");
        auto bg = Sprite::create(e.textures, "background.png");
        bg->setAnchorPoint({0, 0});
        bg->setScale(30);
        scene->addChild(bg, -1);
        clip = ClippingLayer::create();
        clip->setClipPosition({295, 90});
        clip->setClipSize({1330, 820});
        scene->addChild(clip);
        for (int i = 0; i < 15; ++i) {
            auto tile = Node::create();
            tile->setPosition(float(i % 5) * 266, 400 - float(i / 5) * 400);
            auto poster = Sprite::create(e.textures, "poster.png");
            poster->setScale(239.4f / 266, 300.0f / 400);
            poster->setPosition(133, 228);
            tile->addChild(poster, 1);
            auto name = Label::create(e.textures, "影片" + std::to_string(i), "TrebuchetMS", 30);
            name->setAnchorPoint({0.5f, 0});
            name->setPosition(133, 20);
            tile->addChild(name, 2);
            clip->addClipped(tile);
            tiles.push_back(tile);
        }
        ring = Sprite::create(e.textures, "ring.png");
        ring->setPosition(1700, 900);
        scene->addChild(ring, 5);
        e.director.runWithScene(scene);
    }

    std::vector<std::pair<std::string, std::function<void()>>> changes() {
        return {
            {"focus grows a tile", [this] { tiles[6]->setScale(1.05f); }},
            {"focus moves on", [this] { tiles[6]->setScale(1); tiles[7]->setScale(1.05f); }},
            {"move by a fraction", [this] { ring->setPosition(1650.4f, 880.7f); }},
            {"fade", [this] { ring->setOpacity(90); }},
            {"scroll the clipped content", [this] {
                 for (auto& t : tiles) t->setPosition(t->position() + Vec2{0, 133.5f});
             }},
            {"hide", [this] { tiles[3]->setVisible(false); }},
        };
    }

    std::string dir;
    ScenePtr scene;
    std::shared_ptr<ClippingLayer> clip;
    std::vector<NodePtr> tiles;
    SpritePtr ring;
};

// The headless canvas behind a display that may be kept busy reading the last frame, as the
// window surface is while a present that reads the canvas's own pixels runs.
class BusyDisplay final : public ForwardingGraphics {
public:
    using ForwardingGraphics::ForwardingGraphics;
    bool busy = false;

    bool readyToDraw() override { return !busy; }
    bool moveRegions(const std::vector<Rect>& destinations, int dx, int dy) override {
        EXPECT_FALSE(busy) << "moved while the display reads the pixels";
        return inner_.moveRegions(destinations, dx, dy);
    }
    void drawTexture(const Texture& t, const Rect& source, const Rect& dest, Color3B tint, std::uint8_t alpha) override {
        EXPECT_FALSE(busy) << "drawn while the display reads the pixels";
        inner_.drawTexture(t, source, dest, tint, alpha);
    }
    void drawPixels(const PixelImage& image, const Rect& dest, std::uint8_t alpha) override {
        EXPECT_FALSE(busy) << "drawn while the display reads the pixels";
        inner_.drawPixels(image, dest, alpha);
    }
};

std::vector<std::uint32_t> canvasPixels(const sdl::SdlGraphics& g) {
    const auto& c = g.canvas();
    return {c.pixels(), c.pixels() + static_cast<std::size_t>(c.width()) * c.height()};
}

std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

} // namespace

// At the design size the canvas draws in the window's own pixels; at any other size the
// changed rectangles are stretched alone. Either way the window must show after each
// partial frame what a full redraw shows, and what stretching the whole frame again shows.
TEST(Presenting, WindowShowsTheWholeFrameAfterEveryPartialPresentAtAnySize) {
    struct Case {
        int width, height;
    } sizes[] = {{1920, 1080}, {1280, 720}, {1366, 768}, {2560, 1440}, {800, 1000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        WindowEngine w(size.width, size.height, sdl::PresentMode::Surface);
        const auto& presenter = w.graphics->display()->presenter();
        ASSERT_STREQ(presenter.name(), "surface");
        PosterPage page(w.engine);
        ASSERT_TRUE(w.frame());
        const bool designSize = size.width == 1920 && size.height == 1080;
        EXPECT_EQ(presenter.drawsInPlace(), designSize);
        EXPECT_EQ(w.graphics->canvas().drawsIn(w.surface()->pixels), designSize);
        for (auto& [what, change] : page.changes()) {
            change();
            ASSERT_TRUE(w.frame()) << what;
            auto partial = w.windowPixels();
            w.graphics->present(); // the whole canvas again, as after an expose
            EXPECT_EQ(differing(partial, w.windowPixels()), 0u) << what;
            w.engine.director.painter().invalidateAll();
            ASSERT_TRUE(w.frame()) << what;
            EXPECT_EQ(differing(partial, w.windowPixels()), 0u) << what << ", against a full redraw";
        }
    }
}

// The display is handed exactly what the frame repainted, each pixel once: nothing for an
// idle frame, two tiles for a focus move, never the whole screen for a small change.
TEST(Presenting, EachFrameHandsTheDisplayItsRepaintedRegionsOnceEach) {
    for (auto mode : {sdl::PresentMode::Surface, sdl::PresentMode::Renderer}) {
        WindowEngine w(1920, 1080, mode);
        const auto& presenter = w.graphics->display()->presenter();
        SCOPED_TRACE(presenter.name());
        PosterPage page(w.engine);
        ASSERT_TRUE(w.frame());
        ASSERT_EQ(presenter.staged(), (std::vector<PixelRect>{{0, 0, 1920, 1080}}));
        EXPECT_FALSE(w.frame()) << "nothing changed";
        for (auto& [what, change] : page.changes()) {
            change();
            ASSERT_TRUE(w.frame()) << what;
            std::vector<PixelRect> expected;
            for (const Rect& r : w.engine.director.painter().lastRegions())
                expected.push_back(w.graphics->canvas().pixelRect(r));
            EXPECT_EQ(presenter.staged(), expected) << what;
            long area = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                area += expected[i].area();
                for (std::size_t j = i + 1; j < expected.size(); ++j)
                    EXPECT_FALSE(expected[i].intersects(expected[j])) << what;
            }
            EXPECT_LT(area, 1920L * 1080) << what;
        }
    }
}

TEST(Presenting, AutomaticChoiceTakesTheSurfaceWhereNoGpuCanBeHad) {
    struct Case {
        sdl::PresentMode mode;
        const char* presenter;
    } cases[] = {{sdl::PresentMode::Auto, "surface"},
                 {sdl::PresentMode::Surface, "surface"},
                 {sdl::PresentMode::Renderer, "renderer"}};
    for (const auto& c : cases) {
        WindowEngine w(640, 360, c.mode);
        EXPECT_STREQ(w.graphics->display()->presenter().name(), c.presenter);
    }
}

// The stretch of a changed rectangle reaches every window pixel whose value it changes, and
// no window pixel's value depends on anything but the picture: changing a rectangle of the
// picture and stretching only its reach equals stretching everything again.
TEST(Presenting, StretchingOnlyTheReachOfAChangeEqualsStretchingEverything) {
    struct Case {
        int width, height;
    } targets[] = {{1280, 720}, {1366, 768}, {2560, 1440}, {1921, 1079}, {97, 1200}};
    const int sw = 192, sh = 108;
    std::vector<std::uint32_t> source(sw * sh);
    std::uint32_t seed = 12345;
    auto random = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (auto& p : source) p = 0xFF000000u | (random() >> 8);
    PixelRect changes[] = {{0, 0, 1, 1}, {191, 107, 1, 1}, {50, 20, 1, 30}, {10, 60, 70, 2}, {100, 0, 92, 108}};
    for (const auto& t : targets) {
        SCOPED_TRACE(std::to_string(t.width) + "x" + std::to_string(t.height));
        sdl::SurfaceScaler scaler;
        scaler.setSizes(sw, sh, t.width, t.height);
        std::vector<std::uint32_t> partial(static_cast<std::size_t>(t.width) * t.height), full(partial.size());
        scaler.scale(source.data(), sw, partial.data(), t.width, {0, 0, t.width, t.height});
        for (const PixelRect& change : changes) {
            for (int y = change.y; y < change.bottom(); ++y)
                for (int x = change.x; x < change.right(); ++x) source[y * sw + x] = 0xFF000000u | (random() >> 8);
            scaler.scale(source.data(), sw, partial.data(), t.width, scaler.reach(change));
            scaler.scale(source.data(), sw, full.data(), t.width, {0, 0, t.width, t.height});
            EXPECT_EQ(differing(partial, full), 0u) << change.x << "," << change.y;
        }
    }
}

// A resized window gets a new surface: the next frame fills all of it, stretched to the new
// size, even before the portal hears of the resize. The canvas draws in the surface only at
// its own size, and leaves a surface before SDL lets go of it, even one resized away and
// back between two frames.
TEST(Presenting, AfterAResizeTheNextFrameFillsTheNewSurface) {
    WindowEngine w(1280, 720, sdl::PresentMode::Surface);
    PosterPage page(w.engine);
    ASSERT_TRUE(w.frame());
    struct Case {
        int width, height;
        int passingWidth, passingHeight; // a size the window takes on the way, without a frame
    } sizes[] = {{900, 700, 0, 0},    {1920, 1080, 0, 0},   {1280, 720, 0, 0}, {1920, 1080, 0, 0},
                 {1920, 1080, 800, 600}, {640, 360, 1920, 1080}, {1920, 1080, 0, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " by " +
                     std::to_string(size.passingWidth) + "x" + std::to_string(size.passingHeight));
        if (size.passingWidth) {
            SDL_SetWindowSize(w.graphics->display()->window(), size.passingWidth, size.passingHeight);
            SDL_PumpEvents();
        }
        SDL_SetWindowSize(w.graphics->display()->window(), size.width, size.height);
        SDL_PumpEvents();
        page.tiles[1]->setScale(page.tiles[1]->scaleX() == 1 ? 1.05f : 1);
        ASSERT_TRUE(w.frame());
        auto shown = w.windowPixels();
        ASSERT_EQ(shown.size(), std::size_t(size.width) * size.height);
        const auto& c = w.graphics->canvas();
        const bool designSize = size.width == c.width() && size.height == c.height();
        EXPECT_EQ(c.drawsIn(w.surface()->pixels), designSize);
        sdl::SurfaceScaler scaler;
        scaler.setSizes(c.width(), c.height(), size.width, size.height);
        std::vector<std::uint32_t> expected(shown.size());
        if (designSize)
            for (std::size_t i = 0; i < shown.size(); ++i) expected[i] = c.pixels()[i] | 0xFF000000u;
        else
            scaler.scale(c.pixels(), c.width(), expected.data(), size.width, {0, 0, size.width, size.height});
        EXPECT_EQ(differing(shown, expected), 0u);
        // What the canvas holds is the frame, wherever it draws.
        w.engine.director.painter().invalidateAll();
        auto before = std::vector<std::uint32_t>(c.pixels(), c.pixels() + c.width() * c.height());
        ASSERT_TRUE(w.frame());
        EXPECT_EQ(differing(before, {c.pixels(), c.pixels() + c.width() * c.height()}), 0u);
    }
}

// While the display still reads the pixels the next frame would be drawn in, the frame is
// owed rather than drawn or lost: animations go on, and the first frame once the display
// is free shows all that changed meanwhile, as a full redraw would.
TEST(Presenting, AFramePutOffWhileTheDisplayIsBusyIsOwedAndThenDrawnWhole) {
    testing_support::HeadlessEngine h;
    BusyDisplay display(*h.graphics);
    h.engine.setGraphics(&display);
    {
        PosterPage page(h.engine);
        auto& director = h.engine.director;
        ASSERT_TRUE(director.tick());
        const auto first = canvasPixels(*h.graphics);

        display.busy = true;
        page.tiles[6]->setScale(1.05f);
        h.engine.runAction(page.ring, MoveTo(0.1, {1500, 800}));
        const std::uint64_t drawn = director.framesDrawn();
        for (int i = 0; i < 3; ++i) {
            h.clock.advance(1.0 / 60);
            EXPECT_FALSE(director.tick());
            EXPECT_TRUE(director.frameOwed());
        }
        EXPECT_EQ(director.framesDrawn(), drawn);
        EXPECT_EQ(differing(first, canvasPixels(*h.graphics)), 0u);
        EXPECT_GT(page.ring->position().x, 1500); // the glide went on meanwhile
        EXPECT_LT(page.ring->position().x, 1700);

        display.busy = false;
        ASSERT_TRUE(director.drawFrame());
        EXPECT_FALSE(director.frameOwed());
        EXPECT_FALSE(director.drawFrame()) << "nothing left to draw";
        const auto owed = canvasPixels(*h.graphics);
        EXPECT_GT(differing(first, owed), 0u);
        director.painter().invalidateAll();
        ASSERT_TRUE(director.drawFrame());
        EXPECT_EQ(differing(owed, canvasPixels(*h.graphics)), 0u);
    }
    h.engine.setGraphics(h.graphics.get());
}
