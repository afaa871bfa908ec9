// Speed of the platform services on the paths the portal takes once per key press or
// per reply: address hashing, store reads and writes, the personal page's queries and a
// loopback HTTP round trip.
#include "engine/Log.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/StringHash.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// mkdtemp rewrites the six X's in place, so after the call pattern holds the name of a new folder,
// and two stores never share a database file.
std::string tempStorePath() {
    std::string pattern = (std::filesystem::temp_directory_path() / "portal-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern + "/Ovra.db";
}

void BM_HashText(benchmark::State& state) {
    const std::string address = "http://127.0.0.1:8080/api/android/lists/movie?id=3&index=40";
    for (auto _ : state) benchmark::DoNotOptimize(platform::hashText(address));
}
BENCHMARK(BM_HashText);

// Members are built in declaration order: the log must exist before the store that is given it,
// and the path before the constructor body opens it.
struct Store {
    engine::Log log;
    std::string path = tempStorePath();
    platform::KeyValueStore store{log};
    explicit Store(int records) {
        log.setStderr(false);
        store.open(path);
        for (int i = 0; i < records; ++i) {
            // Record 7 takes kind 7 % 5 = 2 and becomes "history:classDongman:7" with value
            // 1700000007, next to "cache:7". So n records make 2n rows, half of them history.
            const char* kinds[] = {"dianying", "dianshiju", "classDongman", "classZongyi", "classZhibo"};
            store.set(std::string("history:") + kinds[i % 5] + ":" + std::to_string(i), std::to_string(1700000000 + i));
            store.set("cache:" + std::to_string(i), R"({"video_id":1,"video_name":"片名","img":"x","totle":1,"class":2})");
        }
    }
    ~Store() {
        // The store lets go of its database before the folder around it, with any side files, is
        // deleted.
        store.close();
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
};

void BM_StoreSet(benchmark::State& state) {
    Store s(0);
    std::int64_t i = 0;
    // Keys run 1 to 999, then 0, and repeat: the first 1000 writes insert and later ones
    // overwrite, so the table stops growing at 1000 rows.
    for (auto _ : state) s.store.set(std::to_string(++i % 1000), "1700000000:{\"data\":[]}");
}
BENCHMARK(BM_StoreSet);

void BM_StoreGet(benchmark::State& state) {
    Store s(1000);
    std::int64_t i = 0;
    // The index stays within 0 to 999, the records just made, so every read is of a key that was
    // stored.
    for (auto _ : state) benchmark::DoNotOptimize(s.store.get("cache:" + std::to_string(++i % 1000)));
}
BENCHMARK(BM_StoreGet);

void BM_PageQuery(benchmark::State& state) {
    Store s(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            s.store.query("SELECT key,value FROM data WHERE key like 'history%' ORDER BY value DESC LIMIT 0,10;"));
}
BENCHMARK(BM_PageQuery)->Arg(100)->Arg(1000);

void BM_CountQuery(benchmark::State& state) {
    // In SQLite a substr that starts at 0 loses one character, so length 17 yields 16: "history:"
    // plus eight more. "history:dianshiju:1" groups as "history:dianshij", and the five kinds
    // still fall into five groups.
    Store s(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.store.query("SELECT substr(key,0,17) as key,count(*) as value FROM data WHERE key "
                                               "like 'history%'   GROUP BY substr(key,0,17);"));
}
BENCHMARK(BM_CountQuery)->Arg(100)->Arg(1000);

void BM_LoopbackRoundTrip(benchmark::State& state) {
    httplib::Server server;
    const std::string body(static_cast<std::size_t>(state.range(0)), 'j');
    server.Get("/r", [&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/octet-stream"); });
    // Nagle on the server side, and compressing a JSON type on every reply, would
    // dominate the figure; this measures the client.
    server.set_tcp_nodelay(true);
    int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks, hence the thread. Binding comes first because the URL needs the
    // chosen port.
    std::thread thread([&] { server.listen_after_bind(); });
    // Waits at most 500 x 2 ms, about one second, for the server to run.
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    platform::HttpClient client;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/r";
    std::size_t received = 0;
    for (auto _ : state) {
        platform::HttpRequest request;
        request.url = url;
        request.onComplete = [&](long, const std::string& b) { received += b.size(); };
        client.get(request);
        client.drainAll();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(received));
    // Stopping makes the listening call return, so join can finish. Both must come before server
    // and body, which the thread uses by reference, go out of scope.
    server.stop();
    thread.join();
}
BENCHMARK(BM_LoopbackRoundTrip)->Arg(1024)->Arg(256 * 1024)->UseRealTime();

} // namespace

// Opening the store as start-up does, without and with its look for damage (the quick
// check of every page and the index counts), on a store of `records` viewing records and
// title records beside a fifth as many cached replies of a kilobyte: what the look adds to
// the first frame.
void BM_StoreOpen(benchmark::State& state) {
    Store s(static_cast<int>(state.range(0)));
    const std::string reply = "1700000000:{\"data\":[" + std::string(1000, ' ') + "]}";
    for (int i = 0; i < state.range(0) / 5; ++i) s.store.set(std::to_string(1000000 + i), reply);
    s.store.close();
    const bool look = state.range(1) != 0;
    for (auto _ : state) {
        s.store.open(s.path);
        if (look) benchmark::DoNotOptimize(s.store.findDamage());
        s.store.close();
    }
    state.SetLabel(look ? "with the look for damage" : "open only");
}
BENCHMARK(BM_StoreOpen)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
