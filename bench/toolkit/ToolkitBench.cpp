// What one remote key costs in a full grid page: a Normal frame of 160 poster tiles
// (32 rows of 5, 266 x 400 each, in a 1330 x 800 area) over the home scene's backdrop,
// drawn by the headless renderer.
//
//   toolkit_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
//
// Set TOOLKIT_BENCH_SHOT to a file name to also save a screenshot of the page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "HeadlessEngine.h"
#include "PosterGrid.h"
#include "TestPictures.h"
#include "shell/Definitions.h"
#include "toolkit/TVFrame.h"

namespace {

// Posters as the catalogue serves them: opaque, 240 x 300, one picture each.
std::function<std::string(int)> DistinctPosters(engine::Engine& e) {
    const std::string folder = testing_support::temporaryDir("toolkit-bench-posters");
    e.files.addSearchPath(folder);
    for (int i = 1; i <= 160; ++i)
        writeTestPicture(folder + "/poster-" + std::to_string(i) + ".png", 240, 300,
                         [i](int x, int y) { return rgb((x + i * 7) % 256, (y + i * 13) % 256, (x + y) % 256); });
    return [](int i) { return "poster-" + std::to_string(i) + ".png"; };
}

struct Page {
    testing_support::HeadlessEngine headless;
    engine::ScenePtr scene = engine::Scene::create("BenchScene");
    TVFramePtr frame = CreatePosterGrid(headless.engine, DistinctPosters(headless.engine));
    long events = 0;

    Page() {
        frame->SetClickedCallBack([this](int, int, int) { ++events; });
        // The home scene's backdrop lies under every grid.
        auto backdrop = engine::Sprite::create(headless.engine.textures, "Common/MainFrameBK.png");
        backdrop->setAnchorPoint({0, 0});
        scene->addChild(backdrop);
        scene->addChild(frame->GetLayer());
        headless.engine.director.runWithScene(scene);
        frame->SetSelect(true);
        headless.run(0.2);
        if (const char* shot = std::getenv("TOOLKIT_BENCH_SHOT")) {
            headless.engine.director.drawFrame();
            headless.graphics->saveScreenshot(shot);
        }
    }

    // Lets every scroll finish, so that the next key starts from a still page (without
    // drawing the frames in between, which the drawing figures measure on their own).
    void Settle() {
        headless.clock.advance(0.2);
        headless.engine.actions.update(0.2);
    }

    // Row 2: both rows on screen, no scroll pending.
    void ToRowTwo() {
        frame->SetSelectCtl(6);
        Settle();
    }
};

Page& SharedPage() {
    static Page page; // built once: 160 tiles with posters and labels take a while
    return page;
}

// A down key that scrolls, on a still page: from row k to k + 1 with rows k - 1 and k on
// screen.
void BM_DownKeyThatScrolls(benchmark::State& state) {
    Page& page = SharedPage();
    page.ToRowTwo();
    for (auto _ : state) {
        state.PauseTiming();
        if (page.frame->GetCurCIndex() >= Max_CroIndex) page.ToRowTwo();
        page.Settle();
        state.ResumeTiming();
        benchmark::DoNotOptimize(page.frame->OnEventArrowDown());
    }
    page.Settle();
}
BENCHMARK(BM_DownKeyThatScrolls)->Iterations(300);

// The same key held down: each press overtakes the scroll that the last one started.
void BM_DownKeyHeld(benchmark::State& state) {
    Page& page = SharedPage();
    page.ToRowTwo();
    for (auto _ : state) {
        if (page.frame->GetCurCIndex() >= Max_CroIndex) {
            state.PauseTiming();
            page.ToRowTwo();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(page.frame->OnEventArrowDown());
        state.PauseTiming();
        page.headless.clock.advance(1.0 / 60); // one frame passes between repeats
        page.headless.engine.actions.update(1.0 / 60);
        state.ResumeTiming();
    }
    page.Settle();
}
BENCHMARK(BM_DownKeyHeld)->Iterations(600);

// A down key that scrolls, with every frame of its glide drawn as the main loop draws
// them: what the renderer spends on one scrolling key of a real page.
void BM_DownKeyWithItsGlideDrawn(benchmark::State& state) {
    Page& page = SharedPage();
    page.ToRowTwo();
    page.headless.run(0.2);
    for (auto _ : state) {
        if (page.frame->GetCurCIndex() >= Max_CroIndex) {
            state.PauseTiming();
            page.ToRowTwo();
            page.headless.run(0.2);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(page.frame->OnEventArrowDown());
        page.headless.run(0.15); // the 0.1-second glide and a still frame after it
    }
}
BENCHMARK(BM_DownKeyWithItsGlideDrawn)->Unit(benchmark::kMillisecond)->Iterations(120);

// The frames of a glide alone, as the main loop draws them, without the key and the
// pictures read at its end: what the renderer spends on one frame of a scroll.
void BM_GlideFrame(benchmark::State& state) {
    Page& page = SharedPage();
    page.ToRowTwo();
    page.headless.run(0.2);
    auto& e = page.headless.engine;
    int frame = 6;
    for (auto _ : state) {
        state.PauseTiming();
        if (frame == 6) {
            if (page.frame->GetCurCIndex() >= Max_CroIndex) page.ToRowTwo();
            page.headless.run(0.2);
            page.frame->OnEventArrowDown();
            e.director.drawFrame(); // the key's own frame
            frame = 0;
        }
        page.headless.clock.advance(1.0 / 60);
        e.actions.update(1.0 / 60, page.headless.clock.seconds());
        ++frame;
        state.ResumeTiming();
        benchmark::DoNotOptimize(e.director.drawFrame());
    }
}
BENCHMARK(BM_GlideFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// A right key inside a row that is wholly on screen: focus move, looks and events only.
void BM_RightKeyWithoutScroll(benchmark::State& state) {
    Page& page = SharedPage();
    page.ToRowTwo();
    for (auto _ : state) {
        if (page.frame->GetCurVIndex() >= 5) {
            state.PauseTiming();
            page.frame->SetSelectCtl(6);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(page.frame->OnEventArrowRight());
    }
}
BENCHMARK(BM_RightKeyWithoutScroll);

// Drawing the whole page from nothing, as after a scene change.
void BM_DrawWholePage(benchmark::State& state) {
    Page& page = SharedPage();
    page.ToRowTwo();
    for (auto _ : state) {
        page.headless.engine.director.painter().invalidateAll();
        benchmark::DoNotOptimize(page.headless.engine.director.drawFrame());
    }
}
BENCHMARK(BM_DrawWholePage)->Unit(benchmark::kMillisecond);

// Drawing after a right key: only the two tiles whose looks changed are repainted.
void BM_DrawAfterRightKey(benchmark::State& state) {
    Page& page = SharedPage();
    page.ToRowTwo();
    page.headless.engine.director.drawFrame();
    for (auto _ : state) {
        state.PauseTiming();
        if (!page.frame->OnEventArrowRight()) page.frame->SetSelectCtl(6);
        state.ResumeTiming();
        benchmark::DoNotOptimize(page.headless.engine.director.drawFrame());
    }
}
BENCHMARK(BM_DrawAfterRightKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
