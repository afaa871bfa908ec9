// Pictures asked for are decoded on a thread of their own and shown from the frame after
// they are ready; pictures and texts let go of stay a while, bounded, so that what comes
// near the screen again finds its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ForwardingGraphics.h"
#include "HeadlessEngine.h"
#include "TestPictures.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;
using testing_support::HeadlessEngine;

namespace {

// Decodes as the headless canvas does, but a decode off the UI thread waits until the
// test lets it go on, so that what a frame shows before the picture is ready can be seen.
class HeldDecoding final : public ForwardingGraphics {
public:
    using ForwardingGraphics::ForwardingGraphics;

    std::shared_ptr<Texture> loadImage(const std::string& path, std::string* error) override {
        std::unique_lock lock(mutex_);
        threads_.insert(std::this_thread::get_id());
        if (std::this_thread::get_id() != ui_) released_.wait(lock, [this] { return open_; });
        lock.unlock();
        return inner_.loadImage(path, error);
    }
    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }
    bool decodedOnlyElsewhere() {
        std::lock_guard lock(mutex_);
        return !threads_.empty() && !threads_.count(ui_);
    }

private:
    const std::thread::id ui_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    std::set<std::thread::id> threads_;
};

class PictureCache : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::temporaryDir("picture-cache");
        h.engine.files.addSearchPath(dir, true);
        ASSERT_TRUE(writeTestPicture(dir + "/backdrop.png", 64, 36, [](int x, int y) { return rgb(x, y, 90); }));
        scene = Scene::create("PictureCache");
        auto backdrop = Sprite::create(h.engine.textures, "backdrop.png");
        backdrop->setAnchorPoint({0, 0});
        backdrop->setScale(30);
        scene->addChild(backdrop, -1);
        h.engine.director.runWithScene(scene);
        h.tick();
    }

    // A poster of 240x300 opaque pixels, its own colours for each number.
    std::string poster(int i) {
        const std::string name = "poster" + std::to_string(i) + ".png";
        EXPECT_TRUE(writeTestPicture(dir + "/" + name, 240, 300, [i](int x, int y) {
            return rgb((x + i * 37) % 256, (y + i * 11) % 256, (x * y + i) % 251);
        }));
        return name;
    }

    std::uint32_t pixelAt(int x, int y) const { return h.graphics->canvas().pixel(x, 1079 - y); }

    std::vector<std::uint32_t> frame() const {
        const auto& c = h.graphics->canvas();
        return {c.pixels(), c.pixels() + c.width() * c.height()};
    }

    std::size_t logged(const std::string& start) const {
        const auto lines = h.engine.log.captured();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(start, 0) == 0;
        }));
    }

    HeadlessEngine h;
    std::string dir;
    ScenePtr scene;
};

} // namespace

// A sprite made resident takes the size its file declares at once and asks for its
// pixels: the frames drawn while the picture is decoded elsewhere show what lay under it,
// and the first frame after it is ready shows it, exactly as a full redraw would.
TEST_F(PictureCache, APictureAskedForIsDecodedOffTheUiThreadAndShowsInTheFrameAfter) {
    HeldDecoding held(*h.graphics);
    h.engine.setGraphics(&held);
    auto tile = Sprite::createNotResident(h.engine.textures, poster(1));
    tile->setAnchorPoint({0, 0});
    tile->setPosition(300, 200);
    scene->addChild(tile);
    h.tick();
    const std::uint32_t under = pixelAt(400, 300);

    tile->setResident(true);
    EXPECT_EQ(tile->contentSize(), (Size{240, 300})) << "laid out before its pixels come";
    EXPECT_TRUE(h.engine.textures.decoding());
    h.tick();
    h.tick();
    EXPECT_FALSE(tile->hasTexture());
    EXPECT_EQ(pixelAt(400, 300), under) << "nothing drawn while the picture is decoded";

    held.release();
    h.engine.textures.settle();
    EXPECT_FALSE(h.engine.textures.decoding());
    ASSERT_TRUE(h.tick());
    EXPECT_TRUE(tile->hasTexture());
    EXPECT_EQ(pixelAt(300 + 100, 200 + 100), rgb((100 + 37) % 256, (199 + 11) % 256, (100 * 199 + 1) % 251));
    const auto shown = frame();
    h.engine.director.painter().invalidateAll();
    h.tick();
    EXPECT_EQ(frame(), shown);
    EXPECT_TRUE(held.decodedOnlyElsewhere());

    // Let go of before it came, a sprite takes nothing; asked for twice, a picture is
    // decoded once for both.
    const std::uint64_t before = h.engine.textures.decodedCount();
    auto late = Sprite::createNotResident(h.engine.textures, poster(2));
    auto twin = Sprite::createNotResident(h.engine.textures, "poster2.png");
    late->setResident(true);
    twin->setResident(true);
    late->setResident(false);
    h.engine.textures.settle();
    EXPECT_FALSE(late->hasTexture());
    EXPECT_TRUE(twin->hasTexture());
    EXPECT_EQ(h.engine.textures.decodedCount(), before + 1);
    // Given another picture while its own is decoded, a sprite keeps the one given.
    auto swapped = Sprite::createNotResident(h.engine.textures, poster(4));
    swapped->setResident(true);
    swapped->setTexture("poster2.png");
    h.engine.textures.settle();
    EXPECT_EQ(swapped->texture(), twin->texture());
    h.engine.setGraphics(h.graphics.get());
}

// A file whose header reads but whose pixels do not decode is found out on the decoding
// thread: it is logged once however many sprites asked, its maker is told, and it draws
// nothing. One that is no picture at all is found out at once, before anything is asked.
TEST_F(PictureCache, APictureThatCannotBeDecodedIsLoggedOnceAndDrawsNothing) {
    const std::string good = dir + "/" + poster(3);
    std::filesystem::copy_file(good, dir + "/cut.png");
    std::filesystem::resize_file(dir + "/cut.png", std::filesystem::file_size(good) / 2);
    std::FILE* f = std::fopen((dir + "/words.png").c_str(), "wb");
    std::fputs("not a picture at all", f);
    std::fclose(f);
    std::vector<std::string> told;
    h.engine.textures.setUnreadableHandler([&](const std::string& path) { told.push_back(path); });

    std::vector<SpritePtr> cut;
    for (int i = 0; i < 3; ++i) {
        cut.push_back(Sprite::createNotResident(h.engine.textures, "cut.png"));
        scene->addChild(cut.back());
        cut.back()->setResident(true);
        EXPECT_EQ(cut.back()->contentSize(), (Size{240, 300})) << "its header is whole";
    }
    auto words = Sprite::createNotResident(h.engine.textures, "words.png");
    scene->addChild(words);
    words->setResident(true);
    EXPECT_EQ(words->contentSize(), (Size{0, 0}));
    EXPECT_EQ(logged("unreadable picture: " + dir + "/words.png (not a PNG or JPEG picture)"), 1u);

    h.engine.textures.settle();
    h.tick();
    for (const auto& s : cut) EXPECT_FALSE(s->hasTexture());
    EXPECT_EQ(logged("unreadable picture: " + dir + "/cut.png (PNG: "), 1u);
    EXPECT_EQ(logged("unreadable picture: "), 2u);
    EXPECT_EQ(told, (std::vector<std::string>{dir + "/words.png", dir + "/cut.png"}));
}

// Of the pictures let go of, the cache keeps the last ones within its bound: those come
// back without being decoded again, the older ones are decoded anew. Texts alike.
TEST_F(PictureCache, WhatIsLetGoOfStaysWithinTheBoundAndTheLatestComesBackAtOnce) {
    constexpr int kCount = 40; // 40 x 288 KB, far over the bound
    std::vector<SpritePtr> tiles;
    std::vector<LabelPtr> names;
    for (int i = 0; i < kCount; ++i) {
        tiles.push_back(Sprite::create(h.engine.textures, poster(100 + i)));
        names.push_back(Label::create(h.engine.textures, "影片名" + std::to_string(i), "TrebuchetMS", 30));
    }
    for (int i = 0; i < kCount; ++i) {
        tiles[static_cast<std::size_t>(i)]->setResident(false);
        names[static_cast<std::size_t>(i)]->setResident(false);
    }
    auto& cache = h.engine.textures;
    cache.settle(); // what made room has gone
    EXPECT_LE(cache.keptPictureBytes(), TextureCache::kKeptPictureBytes);
    EXPECT_GE(cache.keptPictureBytes(), TextureCache::kKeptPictureBytes - 240 * 300 * 4);
    EXPECT_LE(cache.keptTextBytes(), TextureCache::kKeptTextBytes);

    const std::uint64_t decoded = cache.decodedCount(), rendered = cache.renderedCount();
    const int kept = static_cast<int>(TextureCache::kKeptPictureBytes / (240 * 300 * 4));
    for (int i = kCount - kept; i < kCount; ++i) {
        tiles[static_cast<std::size_t>(i)]->setResident(true);
        names[static_cast<std::size_t>(i)]->setResident(true);
        EXPECT_TRUE(tiles[static_cast<std::size_t>(i)]->hasTexture()) << "at hand at once: " << i;
        EXPECT_TRUE(names[static_cast<std::size_t>(i)]->drawsSelf());
    }
    EXPECT_EQ(cache.decodedCount(), decoded);
    EXPECT_EQ(cache.renderedCount(), rendered);

    tiles[0]->setResident(true);
    EXPECT_FALSE(tiles[0]->hasTexture()) << "long let go of: decoded again";
    cache.settle();
    EXPECT_TRUE(tiles[0]->hasTexture());
    EXPECT_EQ(cache.decodedCount(), decoded + 1);
    EXPECT_LE(cache.keptPictureBytes(), TextureCache::kKeptPictureBytes);
}

// At rest the cache drops what it keeps only for a quick return: a picture let go of is
// decoded again when it is wanted, while what a node holds stays as it is.
TEST_F(PictureCache, AtRestWhatIsKeptGoesAndWhatNodesHoldStays) {
    auto& cache = h.engine.textures;
    auto held = Sprite::create(cache, poster(1));
    auto away = Sprite::create(cache, poster(2));
    auto name = Label::create(cache, "影片名", "TrebuchetMS", 30);
    cache.settle();
    ASSERT_TRUE(held->hasTexture());
    away->setResident(false);
    name->setResident(false);
    cache.settle();
    ASSERT_GT(cache.keptPictureBytes(), 0u);
    ASSERT_GT(cache.keptTextBytes(), 0u);

    cache.letGoOfKept();
    EXPECT_EQ(cache.keptPictureBytes(), 0u);
    EXPECT_EQ(cache.keptTextBytes(), 0u);
    const std::uint64_t decoded = cache.decodedCount(), rendered = cache.renderedCount();
    EXPECT_TRUE(held->hasTexture());
    EXPECT_TRUE(Sprite::create(cache, poster(1))->hasTexture()) << "a held picture is at hand at once";
    away->setResident(true);
    name->setResident(true);
    cache.settle();
    EXPECT_TRUE(away->hasTexture());
    EXPECT_TRUE(name->drawsSelf());
    EXPECT_EQ(cache.decodedCount(), decoded + 1) << "only the picture let go of is decoded again";
    EXPECT_EQ(cache.renderedCount(), rendered + 1);
}

// A picture a node holds is found again by its name without asking the file system; a
// folder put in front of the search paths since, or the file said to be replaced, has the
// name looked for anew.
TEST_F(PictureCache, ANameHeldIsFoundAgainUntilTheSearchPathsOrTheFileChange) {
    const std::string patch = testing_support::temporaryDir("picture-cache-patch");
    ASSERT_TRUE(writeTestPicture(dir + "/logo.png", 4, 4, [](int, int) { return rgb(1, 2, 3); }));
    ASSERT_TRUE(writeTestPicture(patch + "/logo.png", 4, 4, [](int, int) { return rgb(4, 5, 6); }));
    auto held = Sprite::create(h.engine.textures, "logo.png");
    EXPECT_EQ(Sprite::create(h.engine.textures, "logo.png")->texture(), held->texture());

    h.engine.files.addSearchPath(patch, true);
    auto patched = Sprite::create(h.engine.textures, "logo.png");
    EXPECT_NE(patched->texture(), held->texture()) << "the patch's picture";

    ASSERT_TRUE(writeTestPicture(patch + "/logo.png", 8, 8, [](int, int) { return rgb(7, 8, 9); }));
    EXPECT_EQ(Sprite::create(h.engine.textures, "logo.png")->texture(), patched->texture()) << "until told";
    h.engine.textures.forget("logo.png");
    auto replaced = Sprite::createNotResident(h.engine.textures, "logo.png");
    replaced->setResident(true);
    h.engine.textures.settle();
    ASSERT_TRUE(replaced->hasTexture());
    EXPECT_EQ(replaced->texture()->width(), 8);
}
