// Speed of the demo content service: building replies in-process, answering the movie list
// over loopback with concurrent keep-alive clients, and making pictures.
#include "catalog/CatalogServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Built by whichever benchmark calls first and then kept for the whole run, so all of them measure
// one server and whatever state it has gathered. Initialising a local static is guarded by the
// language: when eight benchmark threads arrive together, one builds and the others wait. A failed
// start aborts, since nothing here could be measured without it.
catalog::CatalogServer& sharedServer() {
    static std::unique_ptr<catalog::CatalogServer> server = [] {
        catalog::ServerOptions options;
        options.threads = 8;
        auto s = std::make_unique<catalog::CatalogServer>(options);
        if (!s->start()) std::abort();
        return s;
    }();
    return *server;
}

long peakRssKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void BM_CatalogueGenerate(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(catalog::Catalogue::generate(static_cast<uint64_t>(state.iterations())));
}
BENCHMARK(BM_CatalogueGenerate)->Unit(benchmark::kMillisecond);

void BM_MovieListReplyInProcess(benchmark::State& state) {
    catalog::CatalogService& service = sharedServer().service();
    const catalog::Query query = {{"classify", "全部"}, {"index", "40"}, {"mac", "00:11:22:33:44:55"}};
    for (auto _ : state) benchmark::DoNotOptimize(service.handle("/api/android/lists/movie", query, "http://127.0.0.1:1"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovieListReplyInProcess);

void BM_FilteredListReplyInProcess(benchmark::State& state) {
    catalog::CatalogService& service = sharedServer().service();
    // These values go in as plain text because the query is handed over already split; the
    // loopback benchmark has to percent-encode the same 全部 in its address.
    const catalog::Query query = {{"classify", "无"},         {"classifySub1", "按评分排序"}, {"classifySub2", "喜剧"},
                                  {"classifySub3", "全部"},   {"classifySub4", "全部"},      {"index", "0"}};
    for (auto _ : state) benchmark::DoNotOptimize(service.handle("/api/android/lists/movie", query, "http://127.0.0.1:1"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilteredListReplyInProcess);

// Each benchmark thread is one client with its own kept-alive connection.
void BM_MovieListOverLoopback(benchmark::State& state) {
    catalog::CatalogServer& server = sharedServer();
    httplib::Client cli("127.0.0.1", server.port());
    // Without this every iteration would also time a new TCP connection.
    cli.set_keep_alive(true);
    const char* target = "/api/android/lists/movie?classify=%E5%85%A8%E9%83%A8&index=0&mac=00:11:22:33:44:55";
    int64_t failures = 0;
    for (auto _ : state) {
        auto res = cli.Get(target);
        // An empty result means no reply came at all, so it is tested before the status is read.
        if (!res || res->status != 200) ++failures;
    }
    state.SetItemsProcessed(state.iterations());
    // Counters are summed over the threads and then divided by their number: 16 failures among 8
    // clients show as 2.
    state.counters["failures"] = benchmark::Counter(static_cast<double>(failures), benchmark::Counter::kAvgThreads);
    // Set by one thread only, because the sum over eight would show eight times the peak.
    if (state.thread_index() == 0) state.counters["peak_rss_KiB"] = static_cast<double>(peakRssKiB());
}
BENCHMARK(BM_MovieListOverLoopback)->Threads(1)->Threads(8)->UseRealTime();

void BM_PosterMaking(benchmark::State& state) {
    catalog::PictureMaker maker;
    uint32_t key = 0;
    // The key grows before each call (1, 2, 3...), so no two pictures in a run share one.
    for (auto _ : state) benchmark::DoNotOptimize(maker.jpeg(240, 300, "星河之恋", "电影", ++key));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PosterMaking)->Unit(benchmark::kMillisecond);

void BM_CachedPosterOverLoopback(benchmark::State& state) {
    httplib::Client cli("127.0.0.1", sharedServer().port());
    for (auto _ : state) {
        auto res = cli.Get("/img/240x300/title/10001.jpg");
        benchmark::DoNotOptimize(res);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedPosterOverLoopback)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
