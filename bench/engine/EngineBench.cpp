// Drawing costs at 1920x1080 with the headless software renderer:
//   a full frame of a scrolled poster grid, a frame after a focus move, an idle iteration.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "HeadlessEngine.h"
#include "engine/ClippingLayer.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

void writePicture(const std::string& path, int w, int h, std::uint32_t base) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may exceed w * 4, so the row's address is worked out in bytes
        // before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        // The remainder keeps the sum within 24 bits, so it cannot spill into the opaque alpha
        // byte. With base 0x102030, x = 2 and y = 1 add 7 and give 0xFF102037.
        for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | (base + std::uint32_t(x * 3 + y)) % 0xFFFFFF;
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// The channel page as the viewer sees it: a background, 200 posters in a clipped grid of
// which one screenful shows, and 60 captions.
struct PosterWall {
    // Declared first and so destroyed last, after the tiles and the scene that were made with its
    // engine.
    testing_support::HeadlessEngine h;
    ScenePtr scene = Scene::create("Bench");
    std::vector<NodePtr> tiles;

    PosterWall() {
        std::string dir = testing_support::temporaryDir("bench");
        h.engine.files.addSearchPath(dir, true);
        writePicture(dir + "/bg.png", 1920, 1080, 0x102030);
        for (int i = 0; i < 20; ++i) writePicture(dir + "/p" + std::to_string(i) + ".png", 266, 400, 0x300000u * i);
        auto bg = Sprite::create(h.engine.textures, "bg.png");
        bg->setAnchorPoint({0, 0});
        scene->addChild(bg, -1);
        auto clip = ClippingLayer::create();
        clip->setClipPosition({295, 90});
        clip->setClipSize({1350, 820});
        scene->addChild(clip);
        for (int i = 0; i < 200; ++i) {
            auto tile = Node::create();
            tile->setContentSize({266, 400});
            // Five tiles to a row. Tile 12 is in column 2 and row 2: x = 532, y = 400 - 800 + 800
            // = 400. Rows 0 and 1 lie higher, at 1200 and 800.
            tile->setPosition(float(i % 5) * 266, 400 - float(i / 5) * 400 + 800); // scrolled two rows down
            auto poster = Sprite::create(h.engine.textures, "p" + std::to_string(i % 20) + ".png");
            poster->setScale(239.4f / 266, 300.0f / 400);
            poster->setPosition(133, 228);
            tile->addChild(poster, 1);
            clip->addClipped(tile);
            tiles.push_back(tile);
        }
        for (int i = 0; i < 60; ++i) {
            auto label = Label::create(h.engine.textures, "影片名称 " + std::to_string(i), "TrebuchetMS", 30);
            label->setPosition(100 + float(i % 6) * 300, 60 + float(i / 6) * 100);
            scene->addChild(label, 2);
        }
        h.engine.director.runWithScene(scene);
        // The first frame is drawn here, so its one-time costs stay out of the measured loops.
        h.tick();
    }
};

void BM_FullFrame(benchmark::State& state) {
    PosterWall wall;
    for (auto _ : state) {
        // Without this the loop would tick an unchanged scene, which is what BM_IdleIteration
        // measures.
        wall.h.engine.director.painter().invalidateAll();
        wall.h.tick();
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FocusMoveFrame(benchmark::State& state) {
    PosterWall wall;
    std::size_t focus = 10; // a tile in the visible row
    for (auto _ : state) {
        wall.tiles[focus]->setScale(1);
        wall.tiles[focus]->setLocalZOrder(0);
        // Tiles 10 and 11 are neighbours in row 2. Each round restores one and enlarges the other,
        // so every measured frame has two changed tiles; the higher z-order puts the enlarged one
        // above its neighbour.
        focus = focus == 10 ? 11 : 10;
        wall.tiles[focus]->setScale(1.05f);
        wall.tiles[focus]->setLocalZOrder(1);
        wall.h.tick();
    }
}
BENCHMARK(BM_FocusMoveFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_IdleIteration(benchmark::State& state) {
    PosterWall wall;
    for (auto _ : state) benchmark::DoNotOptimize(wall.h.tick());
}
BENCHMARK(BM_IdleIteration)->Unit(benchmark::kNanosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
