// What the personal page costs on a box whose store holds 10,000 viewing records: the
// time from the focus reaching 个人 in the title bar to the first batch on the screen
// (the page's store reads, its tiles, the new-episode check's requests, one frame drawn),
// and the count query the category list is filled from.
//
//   personal_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "BusyStore.h"
#include "HeadlessEngine.h"
#include "HomePagesModules.h"
#include "TestBox.h"
#include "catalog/CatalogServer.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "service/QueryTemplates.h"
#include "service/play.h"
#include "shell/Definitions.h"

namespace {

constexpr int kRecords = 10000;

// A headless box against the demo catalogue, its store holding 10,000 action entries
// (history, favourites and subscriptions of every kind) with their title records, and the
// home scene with the recommend, personal and settings pages on the recommend page.
struct BusyBox {
    BusyBox() {
        box.engine.log.clearCapture();
        box.engine.log.startCapture();
        box.paths.WritablePath = box.dataDir() + "/";
        box.paths.DownPath = box.paths.WritablePath + "Ovra_Download/";
        engine::FileUtils::createDirectory(box.paths.DownPath);
        writeBusyStore(box.paths.WritablePath + "Ovra.db", kRecords);
        box.store.open(box.paths.WritablePath + "Ovra.db");
        box.bridgeSlot->setDeviceId("aa:bb:cc:dd:ee:ff");
        pages = std::make_unique<HomePagesModules>(box);
        pages->services.load();
        box.engine.director.runWithScene(pages->homeScene.create(nullptr, HomeScene::Page(TUI_JIAN_ID, 1, 1)));
        settle();
    }

    // Every reply and picture in, the log emptied, a frame drawn.
    void settle() {
        box.http.drainAll();
        box.step();
        box.engine.log.clearCapture();
    }

    // A worker for every connection the new-episode check opens at once, so that fetching
    // the replies between two rounds does not wait for kept-alive connections to time out.
    static catalog::ServerOptions serverOptions() {
        catalog::ServerOptions options;
        options.threads = 256;
        return options;
    }
    static std::string started(catalog::CatalogServer& server) {
        std::string error;
        if (!server.start(&error)) throw std::runtime_error(error);
        return server.baseUrl();
    }
    catalog::CatalogServer server{serverOptions()};
    testing_support::TestBox box{testing_support::TestBox::Display::Headless, started(server)};
    std::unique_ptr<HomePagesModules> pages;
};

void BM_FocusReachesPersonalToFirstBatchShown(benchmark::State& state) {
    BusyBox bench;
    auto& director = bench.box.engine.director;
    for (auto _ : state) {
        state.PauseTiming();
        bench.pages->homeScene.addClientFrame(nullptr, TUI_JIAN_ID); // back on 推荐, its tile focused
        bench.settle();
        state.ResumeTiming();
        director.dispatchKey(engine::Key::Left);
        director.drawFrame();
    }
    if (bench.pages->homeScene.clientName != "GeRen" || bench.pages->geRen.GetCenterFrame()->GetCtlCount() != 10)
        state.SkipWithError("the personal page did not show its first batch");
    state.counters["checked_titles"] = static_cast<double>(bench.pages->geRen.DJU_TAB.size());
}
BENCHMARK(BM_FocusReachesPersonalToFirstBatchShown)->Unit(benchmark::kMillisecond);

void BM_CountQuery(benchmark::State& state) {
    BusyBox bench;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto reply = bench.pages->play.getarray(COUNT_QUERY, play::kHistory);
        rows += reply ? (*reply)["data"].size() : 0;
    }
    if (rows == 0) state.SkipWithError("the count query found nothing");
}
BENCHMARK(BM_CountQuery)->Unit(benchmark::kMillisecond);

// The first batch on its own: the page query and its title records.
void BM_PageQuery(benchmark::State& state) {
    BusyBox bench;
    std::size_t rows = 0;
    for (auto _ : state) rows += bench.pages->play.getrows(PAGE_QUERY, play::kHistory, 0, 10).size();
    if (rows == 0) state.SkipWithError("the page query found nothing");
}
BENCHMARK(BM_PageQuery)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
