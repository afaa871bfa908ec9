// What a screen waits for on the two hot paths of the content services: a request
// answered from a fresh response-cache entry (hash, store read, JSON decode of a 30 KB
// reply) and one page of viewing records from a store that holds many entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "platform/StringHash.h"
#include "service/QueryTemplates.h"
#include "service/Request.h"
#include "service/ResponseCache.h"
#include "service/VlcPlugin.h"
#include "service/play.h"
#include "shell/Box.h"

namespace {

std::string tempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "portal-service-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The content services on a box with a manual clock and its store open.
struct BenchBox {
    BenchBox() : dataDir(tempDataDir()) {
        box.engine.log.setStderr(false);
        box.bridge->setDeviceId("aa:bb:cc:dd:ee:ff");
        box.paths.WritablePath = dataDir + "/";
        engine::FileUtils::createDirectory(box.paths.WritablePath);
        box.store.open(box.paths.WritablePath + "Ovra.db");
    }
    ~BenchBox() { std::filesystem::remove_all(dataDir); }

    std::string dataDir;
    engine::ManualClock clock;
    Box box{clock};
    VlcPlugin vlcPlugin{box.engine.log, box.bridge, box.userDefault, 0};
    Request request{box.engine, box.http, box.store, box.paths, vlcPlugin, "http://127.0.0.1:1"};
    ::play play{box.engine.log, box.engine.clock, box.store};
};

// A list reply of about 30 KB, shaped like the channel pages' replies.
std::string listReply() {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; data.dump().size() < 30 * 1024; ++i)
        data.push_back({{"VideoID", 1000 + i},
                        {"VideoName", "电影标题" + std::to_string(i)},
                        {"VideoImg", "http://127.0.0.1:8090/img/poster/" + std::to_string(1000 + i) + ".jpg"},
                        {"VideoGrade", "8.5"},
                        {"VideoRemark", "更新至第" + std::to_string(i % 40) + "集"}});
    return nlohmann::json{{"errorcode", 0}, {"total", data.size()}, {"data", data}}.dump();
}

void BM_RequestFromFreshCacheEntry(benchmark::State& state) {
    BenchBox bench;
    auto& box = bench.box;
    const std::string address = bench.request.REQUEST_HEAD() + "/api/android/lists/movie?id=3&index=0";
    const std::string body = listReply();
    box.store.set(platform::hashText(address), service::cacheValue(box.engine.clock.epochSeconds(), body));
    std::size_t items = 0;
    for (auto _ : state) {
        bench.request.HTTPRequest(Command::DianYing, address, [&items](int status, Command, const Request::Reply& data) {
            if (status == Request::kReplyAvailable && data) items += (*data)["data"].size();
        });
    }
    if (items == 0) state.SkipWithError("the cache did not answer");
    state.counters["reply_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_RequestFromFreshCacheEntry)->Unit(benchmark::kMicrosecond);

void BM_GetrowsPageFromBusyStore(benchmark::State& state) {
    BenchBox bench;
    auto& box = bench.box;
    // 10,000 history entries with their title records, and 10,000 other entries (cached
    // replies and image map entries, keyed by hashes).
    for (int id = 1; id <= 10000; ++id) {
        bench.play.savecache(id, "标题" + std::to_string(id), "http://img/" + std::to_string(id) + ".jpg", 1, 2);
        box.store.set("history:dianying:" + std::to_string(id), std::to_string(1700000000 + id));
    }
    for (int i = 0; i < 10000; ++i)
        box.store.set(platform::hashText("http://127.0.0.1/api/x?i=" + std::to_string(i)),
                         service::cacheValue(1700000000, "{\"n\":" + std::to_string(i) + "}"));
    std::size_t rows = 0;
    for (auto _ : state) rows += bench.play.getrows(PAGE_QUERY, "history", 0, 10).size();
    if (rows == 0) state.SkipWithError("no rows");
}
BENCHMARK(BM_GetrowsPageFromBusyStore)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
