// What the viewer waits for between a tile and its details, on a whole headless portal in
// real time against the demo catalogue served in-process on loopback, timed from the key
// to the frame:
//   enter on a recommend tile -> the first frame of the detail scene, with the title's
//     details already in the response cache (warm) and not (cold; then also the frame that
//     first shows the details, after their reply);
//   back on the detail scene -> the home scene's first frame with the tile focused.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Modules.h"
#include "app/Portal.h"
#include "catalog/CatalogServer.h"
#include "home/HomeScene.h"
#include "service/ResponseCache.h"
#include "shell/Definitions.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string tempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "portal-detail-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

struct BenchPortal {
    BenchPortal() : dataDir(tempDataDir()) {
        std::string error;
        if (!server.start(&error)) throw std::runtime_error("catalogue: " + error);
        Options o;
        o.headless = true;
        o.serviceUrl = server.baseUrl();
        o.dataDir = dataDir;
        o.resourceDir = PORTAL_BENCH_RES_DIR;
        o.deviceId = "aa:bb:cc:dd:ee:ff";
        portal = std::make_unique<Portal>(o);
        portal->engine().log.setStderr(false);
        portal->start();
        stepUntil([&] { return sceneName() == "HomeScene" && portal->isIdle(); });
        for (const auto& tile : portal->modules().homeScene_TuiJian.TuiJianTab["data"])
            if (tile["class"] == enCtlClass_DY && tile_ == 0) tile_ = tile["id"];
        if (tile_ == 0) throw std::runtime_error("no movie tile");
    }
    ~BenchPortal() {
        portal.reset();
        std::filesystem::remove_all(dataDir);
    }

    std::string sceneName() const {
        auto scene = portal->engine().director.runningScene();
        return scene ? scene->name() : "";
    }
    template <class Done>
    void stepUntil(Done done) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            portal->step();
            if (Clock::now() > until) throw std::runtime_error("the portal did not get there");
        }
    }
    // Steps until a frame is drawn in which `done` holds; the seconds from `start`.
    template <class Done>
    double frameWhen(Clock::time_point start, Done done) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        for (;;) {
            const bool drawn = portal->step();
            if (drawn && done()) return std::chrono::duration<double>(Clock::now() - start).count();
            if (Clock::now() > until) throw std::runtime_error("no such frame");
        }
    }

    // The home scene with the focus on the tile, settled.
    void homeOnTile() {
        const nlohmann::json reply = portal->modules().homeScene_TuiJian.TuiJianTab;
        portal->engine().director.replaceScene(
            portal->createHome(&reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, tile_)));
        stepUntil([&] { return sceneName() == "HomeScene" && portal->isIdle(); });
        portal->step();
    }
    bool tileFocused() const {
        auto& home = portal->modules().homeScene;
        auto frame = home.tvFrame ? home.tvFrame->GetSelFrame() : nullptr;
        auto ctl = frame ? frame->GetSelCtl() : nullptr;
        return frame && frame->GetCtlID() == FRAME_TUI_JIAN_ID && ctl && ctl->GetCtlID() == tile_;
    }
    void forgetDetails() {
        const std::string address = portal->options.serviceUrl + "/api/android/info/movie?id=" + std::to_string(tile_);
        portal->store().set(service::cacheKey(address), "");
    }
    bool detailsShown() const { return portal->modules().dianYingScene.history.has_value(); }

    std::string dataDir;
    catalog::CatalogServer server{catalog::ServerOptions{}};
    std::unique_ptr<Portal> portal;
    int tile_ = 0;
};

BenchPortal& bench() {
    static BenchPortal portal;
    return portal;
}

void enterToDetail(benchmark::State& state, bool warm) {
    auto& b = bench();
    // Once untimed, so that the details are in the cache when it is warm.
    b.homeOnTile();
    b.portal->engine().director.dispatchKey(engine::Key::Enter);
    b.stepUntil([&] { return b.detailsShown() && b.portal->isIdle(); });
    double detailsSeconds = 0;
    for (auto _ : state) {
        b.homeOnTile();
        if (!warm) b.forgetDetails();
        const auto start = Clock::now();
        b.portal->engine().director.dispatchKey(engine::Key::Enter);
        state.SetIterationTime(b.frameWhen(start, [&] { return b.sceneName() == "DianYingScene"; }));
        if (!warm) detailsSeconds += b.frameWhen(start, [&] { return b.detailsShown(); });
        if (warm && !b.detailsShown()) state.SkipWithError("the details were not in the cache");
        b.stepUntil([&] { return b.portal->isIdle(); });
    }
    if (!warm) state.counters["details_frame_ms"] = benchmark::Counter(detailsSeconds * 1000 / double(state.iterations()));
}

void BM_EnterToDetailFrameWarm(benchmark::State& state) { enterToDetail(state, true); }
void BM_EnterToDetailFrameCold(benchmark::State& state) { enterToDetail(state, false); }

void BM_BackToHomeFrameWithTheTileFocused(benchmark::State& state) {
    auto& b = bench();
    for (auto _ : state) {
        b.homeOnTile();
        b.portal->engine().director.dispatchKey(engine::Key::Enter);
        b.stepUntil([&] { return b.sceneName() == "DianYingScene" && b.detailsShown() && b.portal->isIdle(); });
        b.portal->step();
        const auto start = Clock::now();
        b.portal->engine().director.dispatchKey(engine::Key::Back);
        state.SetIterationTime(b.frameWhen(start, [&] { return b.sceneName() == "HomeScene"; }));
        if (!b.tileFocused()) state.SkipWithError("the tile is not focused");
    }
}

} // namespace

BENCHMARK(BM_EnterToDetailFrameWarm)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterToDetailFrameCold)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackToHomeFrameWithTheTileFocused)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
