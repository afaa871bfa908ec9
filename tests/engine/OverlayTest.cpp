#include <gtest/gtest.h>

#include <vector>

#include "HeadlessEngine.h"
#include "TestPictures.h"
#include "engine/Layer.h"
#include "engine/PixelSprite.h"
#include "engine/SceneDump.h"
#include "engine/Sprite.h"

using namespace engine;
using testing_support::HeadlessEngine;

namespace {

class Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::temporaryDir("overlay");
        h.engine.files.addSearchPath(dir, true);
        ASSERT_TRUE(writeTestPicture(dir + "/green.png", 400, 200, [](int, int) { return rgb(0, 200, 0); }));
        scene = sceneWithKeys("Below", scenesKeys);
        h.engine.director.runWithScene(scene);
        h.tick();
    }

    ScenePtr sceneWithKeys(const std::string& name, std::vector<Key>& into) {
        auto s = Scene::create(name);
        auto layer = Layer::create();
        layer->setKeyboardEnabled(true);
        layer->setKeyHandler([&into](Key k) { into.push_back(k); });
        s->addChild(layer);
        auto picture = Sprite::create(h.engine.textures, "green.png");
        picture->setAnchorPoint({0, 0});
        picture->setPosition(100, 100);
        layer->addChild(picture);
        return s;
    }

    // A video-like picture: every pixel (x, y) of the image is colour(x, y), the top byte
    // filled with rubbish as a decoder leaves it.
    std::shared_ptr<PixelSprite> pixels(int w, int h, std::uint32_t (*colour)(int, int)) {
        auto sprite = PixelSprite::create();
        sprite->image().resize(w, h);
        paint(*sprite, colour);
        return sprite;
    }
    static void paint(PixelSprite& sprite, std::uint32_t (*colour)(int, int)) {
        auto& image = sprite.image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.row(y)[x] = (colour(x, y) & 0xFFFFFFu) | 0x17000000u;
        sprite.changed();
    }

    std::uint32_t pixelAt(float x, float y) const {
        return h.graphics->canvas().pixel(static_cast<int>(x), 1079 - static_cast<int>(y));
    }
    float repaintedArea() {
        float area = 0;
        for (const Rect& r : h.engine.director.painter().lastRegions()) area += r.area();
        return area;
    }

    HeadlessEngine h;
    std::string dir;
    std::vector<Key> scenesKeys;
    ScenePtr scene;
};

} // namespace

// A layer over the running scene is drawn over it and takes the keys while it handles them;
// a scene that replaces the running one comes in under it; once it goes, the keys go to the
// scene again and only where it lay is repainted, showing the scene as it was.
TEST_F(Overlay, LiesOverEveryRunningSceneTakesTheKeysAndLeavesTheSceneAsItWas) {
    std::vector<Key> overlayKeys;
    auto overlay = Layer::create();
    overlay->addChild(pixels(320, 180, [](int, int) { return rgb(200, 0, 0); }));
    auto& video = *std::static_pointer_cast<PixelSprite>(overlay->children()[0]);
    video.setContentSize({320, 180});
    video.setPosition(50, 50); // over part of the green picture
    h.engine.director.addOverlay(overlay);
    h.tick();
    EXPECT_EQ(pixelAt(150, 150), rgb(200, 0, 0));
    EXPECT_EQ(pixelAt(450, 250), rgb(0, 200, 0)); // the scene beside it

    // Without a key handler the overlay lets the keys through; with one it takes them all.
    h.engine.director.dispatchKey(Key::Up);
    overlay->setKeyboardEnabled(true);
    overlay->setKeyHandler([&](Key k) { overlayKeys.push_back(k); });
    h.engine.director.dispatchKey(Key::Enter);
    h.engine.director.dispatchKey(Key::Back);
    EXPECT_EQ(scenesKeys, std::vector<Key>{Key::Up});
    EXPECT_EQ(overlayKeys, (std::vector<Key>{Key::Enter, Key::Back}));
    nlohmann::json dump = dumpScene(scene.get(), {}, &h.engine.director.overlays());
    EXPECT_EQ(dump["scene"], "Below");

    std::vector<Key> nextKeys;
    h.engine.director.replaceScene(sceneWithKeys("Next", nextKeys));
    h.tick();
    EXPECT_EQ(h.engine.director.runningScene()->name(), "Next");
    EXPECT_EQ(pixelAt(150, 150), rgb(200, 0, 0)) << "the overlay stays over the new scene";
    h.engine.director.dispatchKey(Key::Left);
    EXPECT_TRUE(nextKeys.empty());

    h.engine.director.removeOverlay(overlay);
    ASSERT_TRUE(h.tick());
    EXPECT_LE(repaintedArea(), 330.0f * 190) << "only where the overlay lay";
    EXPECT_EQ(pixelAt(150, 150), rgb(0, 200, 0));
    EXPECT_EQ(pixelAt(60, 60), rgb(0, 0, 0));
    h.engine.director.dispatchKey(Key::Right);
    EXPECT_EQ(nextKeys, std::vector<Key>{Key::Right});
}

// A block of pixels that its owner rewrites is stretched over the node, each pixel opaque
// whatever its top byte holds, faded as a whole with its layer; a new picture repaints the
// node's rectangle alone and covers what lies under it.
TEST_F(Overlay, PixelPictureIsStretchedOpaqueAndRepaintedWhereItLies) {
    auto video = pixels(4, 2, [](int x, int y) { return rgb(60 * x, 100 * y, 30); });
    video->setContentSize({400, 200});
    video->setPosition(100, 100); // exactly over the green picture
    scene->addChild(video);
    h.tick();
    EXPECT_EQ(pixelAt(150, 250), rgb(0, 0, 30)) << "image pixel (0, 0), top left";
    EXPECT_EQ(pixelAt(450, 120), rgb(180, 100, 30)) << "image pixel (3, 1), bottom right";
    EXPECT_EQ(h.graphics->canvas().pixel(150, 1079 - 250) >> 24, 0xFFu) << "stored opaque";

    paint(*video, [](int, int) { return rgb(255, 255, 255); });
    ASSERT_TRUE(h.tick());
    EXPECT_LE(repaintedArea(), 410.0f * 210);
    EXPECT_EQ(pixelAt(300, 200), rgb(255, 255, 255));

    video->setOpacity(128); // half over the green picture below
    h.tick();
    const std::uint32_t half = pixelAt(300, 200);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 228, 2);

    video->image().resize(0, 0); // no picture: nothing drawn, the scene shows
    video->changed();
    h.tick();
    EXPECT_EQ(pixelAt(300, 200), rgb(0, 200, 0));
}
