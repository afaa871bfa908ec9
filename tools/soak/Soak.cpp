// Random remote keys on a whole portal, headless on virtual time, against the demo
// catalogue served in-process, whose faults are switched on for stretches of the run. A
// back pressed twice on the recommend page ends the portal; another then starts on the
// same data folder and the count goes on. Every report interval it prints the memory the
// process holds, so that growth after the warm-up shows; it stops with status 1 when the
// portal loses its scene or cannot start again. Crashes and leaks are the sanitizers' to
// report (scripts/soak runs it in the sanitizer build).

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PORTAL_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PORTAL_SOAK_ASAN 1
#endif
#endif
#ifdef PORTAL_SOAK_ASAN
// The sanitizer runtime's own count; GCC ships the runtime without its interface headers.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SoakFaults.h"
#include "app/Modules.h"
#include "app/Portal.h"
#include "catalog/CatalogServer.h"
#include "engine/Clock.h"
#include "engine/Keys.h"

namespace {

struct SoakOptions {
    long keys = 100000;
    std::uint64_t seed = 1;
    double faultShare = 0.4;
    long every = 10000;
    int stretch = 1000;
    bool onePortal = false;
    std::string dataDir;
    std::string resourceDir = PORTAL_SOAK_RES_DIR;
};

const char* kUsage =
    "portal-soak [--keys N] [--seed N] [--faults SHARE] [--stretch N] [--every N] [--one-portal] [--data DIR]\n"
    "            [--res DIR]\n"
    "  --keys N       remote keys to press (100000)\n"
    "  --seed N       seed of the keys, the waits and the faults (1)\n"
    "  --faults SHARE share of the stretches of keys with a fault of the service (0.4)\n"
    "  --stretch N    keys a stretch with or without a fault lasts at most, a fifth of it at least (1000)\n"
    "  --every N      keys between memory reports (10000)\n"
    "  --one-portal   never end the portal (no back on the recommend page): one portal for the whole run\n"
    "  --data DIR     the portal's data folder (a fresh one, removed at the end)\n"
    "  --res DIR      the shipped pictures\n";

bool parse(int argc, char** argv, SoakOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--one-portal") {
            o.onePortal = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        try {
            if (a == "--keys") o.keys = std::stol(v);
            else if (a == "--seed") o.seed = std::stoull(v);
            else if (a == "--faults") o.faultShare = std::stod(v);
            else if (a == "--every") o.every = std::stol(v);
            else if (a == "--stretch") o.stretch = std::stoi(v);
            else if (a == "--data") o.dataDir = v;
            else if (a == "--res") o.resourceDir = v;
            else return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return o.keys > 0 && o.every > 0 && o.stretch >= 5 && o.faultShare >= 0 && o.faultShare <= 1;
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const std::string& name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    return -1;
}

double mb(long kb) { return static_cast<double>(kb) / 1024; }

// What the process holds: its resident memory once the allocator has handed back what is
// free, so that what grows is what is kept, not what was once needed.
long heldKb() {
    ::malloc_trim(0);
    return statusKb("VmRSS");
}

// What the program has asked of the allocator and not given back, in every arena. The
// resident figure also counts pages the allocator keeps for later and cannot return while
// a live block sits in them; this one is live memory only.
// Under AddressSanitizer the allocator is the sanitizer's, so it is the one to ask.
long inUseKb() {
#ifdef PORTAL_SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

// Growth per 10 000 keys between two figures taken `keys` keys apart.
double growthPer10000(long fromKb, long toKb, long keys) {
    return keys > 0 ? mb(toKb - fromKb) * 10000 / static_cast<double>(keys) : 0;
}

// The remote as a viewer uses it: mostly the arrows, often enter, now and then back and menu.
engine::Key randomKey(std::mt19937_64& random) {
    static const std::vector<std::pair<engine::Key, int>> weights = {
        {engine::Key::Up, 14},    {engine::Key::Down, 14},  {engine::Key::Left, 14}, {engine::Key::Right, 16},
        {engine::Key::Enter, 22}, {engine::Key::Back, 14}, {engine::Key::Menu, 6},
    };
    int total = 0;
    for (const auto& w : weights) total += w.second;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const auto& w : weights) {
        if (pick < w.second) return w.first;
        pick -= w.second;
    }
    return engine::Key::Enter;
}

// Virtual seconds before the next key: mostly quick presses, sometimes a pause that lets
// timers run (a notice fading, a retry), rarely a long one.
double randomWait(std::mt19937_64& random) {
    const double kind = std::uniform_real_distribution<double>(0, 1)(random);
    if (kind < 0.7) return std::uniform_real_distribution<double>(0.05, 0.4)(random);
    if (kind < 0.95) return std::uniform_real_distribution<double>(0.5, 4)(random);
    return std::uniform_real_distribution<double>(5, 30)(random);
}

class Soak {
public:
    explicit Soak(SoakOptions options) : o_(std::move(options)), random_(o_.seed), plan_(o_.seed * 7919 + 1, o_.faultShare, o_.stretch) {}

    int run() {
        if (!startService(0)) return 1;
        if (!startPortal()) return 1;
        int stretch = 0;
        long faultyKeys = 0;
        // Live memory at a report depends on the screen the keys have reached (a detail page
        // with its pictures holds more than the settings page); a portal just started on the
        // recommend page is the same state every time, so live memory then is what shows
        // whether anything outlives a portal or piles up in its data folder.
        long warmRss = -1, lastRss = -1, warmInUse = -1, lastInUse = -1, warmStart = -1, warmKey = 0;
        std::cout << "soak: " << o_.keys << " keys, seed " << o_.seed << ", data " << o_.dataDir << std::endl;
        for (long key = 1; key <= o_.keys; ++key) {
            if (stretch == 0) {
                if (!endFault()) return 1;
                fault_ = plan_.next(stretch);
                beginFault();
            }
            --stretch;
            if (!fault_.clean()) ++faultyKeys;

            engine::Key pressed = randomKey(random_);
            // What a portal keeps for its whole life shows only in a portal that lives long.
            if (o_.onePortal && pressed == engine::Key::Back && where() == "HomeScene TuiJian")
                pressed = engine::Key::Right;
            portal_->pressKey(pressed);
            if (std::uniform_int_distribution<int>(0, 499)(random_) == 0)
                portal_->manualClock()->advance(601); // past the response cache's ten minutes
            if (!portal_->ended()) portal_->runFor(randomWait(random_));
            if (portal_->ended()) {
                ++restarts_;
                if (!startPortal()) return 1;
                startKey_ = key;
            } else if (!portal_->engine().director.runningScene()) {
                std::cerr << "soak: key " << key << ": no scene runs\n";
                return 1;
            }
            ++keysOn_[where()];

            if (key % o_.every == 0 || key == o_.keys) {
                const long rss = heldKb();
                const long cache = catalogueCacheKb();
                if (warmRss < 0) warmRss = rss - cache;
                lastRss = rss - cache;
                lastInUse = inUseKb() - cache;
                if (warmInUse < 0) warmInUse = lastInUse;
                if (warmStart < 0) {
                    warmStart = inUseAtStart_;
                    warmKey = startKey_;
                }
                std::printf("keys %7ld: rss %6.1f MB, in use %6.1f MB, in use at the last start %6.1f MB "
                            "(the catalogue's picture cache %5.1f MB), peak %6.1f MB, %ld restarts, "
                            "%ld keys under faults\n",
                            key, mb(rss), mb(lastInUse), mb(inUseAtStart_), mb(cache),
                            mb(statusKb("VmHWM")), restarts_, faultyKeys);
                std::fflush(stdout);
            }
        }
        if (!endFault()) return 1;
        portal_.reset();
        const long finalRss = heldKb();
        const long finalInUse = inUseKb() - catalogueCacheKb();
        std::printf("\nkeys per screen:\n");
        for (const auto& [name, count] : keysOn_) std::printf("  %-28s %7ld\n", name.c_str(), count);
        std::printf("\nfault stretches:\n");
        for (const auto& [name, count] : stretches_) std::printf("  %-52s %4d\n", name.c_str(), count);
        std::printf("\n%ld keys, %ld restarts, %ld keys under faults\n", o_.keys, restarts_, faultyKeys);
        std::printf("peak rss %.1f MB; final rss %.1f MB with the portal closed, %.1f MB of it in use "
                    "(the catalogue's cache %.1f MB apart)\n",
                    mb(statusKb("VmHWM")), mb(finalRss), mb(finalInUse), mb(catalogueCacheKb()));
        std::printf("without the catalogue's cache, after the first %ld keys and at the last: rss %.1f and %.1f MB, "
                    "in use %.1f and %.1f MB; in use at a start %.1f MB (key %ld) and %.1f MB (key %ld)\n",
                    o_.every, mb(warmRss), mb(lastRss), mb(warmInUse), mb(lastInUse), mb(warmStart), warmKey,
                    mb(inUseAtStart_), startKey_);
        if (o_.keys > o_.every) {
            const long keys = o_.keys - o_.every;
            std::printf("growth per 10000 keys: rss %.2f MB, in use %.2f MB, in use at a start %.2f MB\n",
                        growthPer10000(warmRss, lastRss, keys), growthPer10000(warmInUse, lastInUse, keys),
                        growthPer10000(warmStart, inUseAtStart_, startKey_ - warmKey));
        }
        return 0;
    }

    ~Soak() {
        portal_.reset();
        server_.reset();
        if (removeData_) {
            std::error_code ec;
            std::filesystem::remove_all(o_.dataDir, ec);
        }
    }

    void useFreshDataFolder() {
        if (!o_.dataDir.empty()) return;
        char name[] = "/tmp/portal-soak-XXXXXX";
        if (::mkdtemp(name)) o_.dataDir = name;
        removeData_ = true;
    }

private:
    bool startService(int port) {
        catalog::ServerOptions options;
        options.port = port;
        server_ = std::make_unique<catalog::CatalogServer>(options);
        std::string error;
        if (!server_->start(&error)) {
            std::cerr << "soak: the catalogue does not start: " << error << "\n";
            return false;
        }
        port_ = server_->port();
        return true;
    }

    bool startPortal() {
        portal_.reset();
        Options options;
        options.headless = true;
        options.virtualTime = true;
        options.serviceUrl = "http://127.0.0.1:" + std::to_string(port_);
        options.dataDir = o_.dataDir;
        options.resourceDir = o_.resourceDir;
        options.deviceId = "aa:bb:cc:dd:ee:ff";
        portal_ = std::make_unique<Portal>(options);
        portal_->engine().log.setStderr(false);
        // Stalls cost their deadline in real time: a short one keeps the run short.
        platform::HttpClient::Timeouts t = portal_->http().timeouts();
        t.connectMs = 1000;
        t.totalMs = 1000;
        portal_->http().setTimeouts(t);
        if (!portal_->start()) {
            std::cerr << "soak: the portal does not start again on " << o_.dataDir << "\n";
            return false;
        }
        portal_->runFor(3.05);
        inUseAtStart_ = inUseKb() - catalogueCacheKb();
        return true;
    }

    void beginFault() {
        ++stretches_[fault_.text()];
        if (fault_.down) {
            server_.reset();
            return;
        }
        if (fault_.clean()) return;
        std::string error;
        auto parsed = catalog::parseFault(fault_.pattern + "=" + fault_.actions, &error);
        if (!parsed) {
            std::cerr << "soak: " << error << "\n";
            std::exit(2);
        }
        server_->faults().add(*parsed);
    }

    bool endFault() {
        if (fault_.down) {
            fault_ = {};
            return startService(port_);
        }
        if (server_) server_->faults().clear();
        fault_ = {};
        return true;
    }

    // The demo catalogue shares the process: the pictures it has made, kept up to its budget,
    // are its memory, not the portal's.
    long catalogueCacheKb() const {
        return server_ ? static_cast<long>(server_->service().cachedBytes() / 1024) : 0;
    }

    std::string where() const {
        auto scene = portal_->engine().director.runningScene();
        if (!scene) return "(none)";
        std::string name = scene->name();
        if (name == "HomeScene") name += " " + portal_->modules().homeScene.clientName;
        return name;
    }

    SoakOptions o_;
    bool removeData_ = false;
    std::mt19937_64 random_;
    SoakFaultPlan plan_;
    SoakFault fault_;
    std::unique_ptr<catalog::CatalogServer> server_;
    int port_ = 0;
    std::unique_ptr<Portal> portal_;
    long restarts_ = 0;
    long inUseAtStart_ = 0;  // live memory, the catalogue's cache apart, once the last portal had started
    long startKey_ = 0;      // the key after which it started
    std::map<std::string, long> keysOn_;
    std::map<std::string, int> stretches_;
};

} // namespace

int main(int argc, char** argv) {
    // Every thread of the catalogue's workers would keep an arena of its own, each holding
    // the high-water mark of the replies it built (ten thousand tiles, megabyte titles)
    // long after they are sent: memory a box, which has no catalogue inside, never holds.
    // Two arenas keep the portal's apart from the workers' without that multiplication.
    ::mallopt(M_ARENA_MAX, 2);
    SoakOptions options;
    if (!parse(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    Soak soak(options);
    soak.useFreshDataFolder();
    return soak.run();
}
