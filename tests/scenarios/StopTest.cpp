#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "CatalogPortal.h"
#include "CatalogService.h"
#include "HeadlessEngine.h"
#include "NotifySocket.h"
#include "RunningPortal.h"
#include "StoreIntegrity.h"
#include "platform/FolderLock.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool waitForFile(const std::string& path) {
    for (int i = 0; i < 3000 && !fs::exists(path); ++i) std::this_thread::sleep_for(10ms);
    return fs::exists(path);
}

// Whether the process is there and not only a corpse left for its parent to collect.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return stat >> pidText >> name >> state && state != "Z";
}

} // namespace

// The real program, stopped by a signal while its script is still running, in virtual and
// in real time: it exits 0 having written its trace out whole, closed its store with the
// WAL written back, told the service manager, and let go of its data folder.
TEST(Stop, ASignalWhileAScriptRunsStopsTheProgramInOrder) {
    testing_support::CatalogService catalogue;
    struct Case {
        int signal;
        const char* name;
        bool virtualTime;
    } cases[] = {{SIGTERM, "SIGTERM", true},
                 {SIGINT, "SIGINT", true},
                 {SIGHUP, "SIGHUP", true},
                 {SIGTERM, "SIGTERM", false},
                 {SIGINT, "SIGINT", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.virtualTime ? ", virtual time" : ", real time"));
        const std::string dir = testing_support::temporaryDir("stop-" + std::to_string(n++));
        const std::string data = dir + "/data", trace = dir + "/trace.json", cue = dir + "/at-home.json";
        // The key's answer is dumped, then the script waits a day: the signal comes in the wait.
        std::ofstream(dir + "/stop.script") << "wait 3.5\nidle\nkey right\nidle\ndump " << cue
                                            << "\nwait 86400\nshot " << dir << "/never.png\n";
        testing_support::NotifySocket notify(dir + "/notify");
        ASSERT_TRUE(notify.ok());
        std::vector<std::string> args = {"--headless", "--service", catalogue.server->baseUrl(), "--data", data,
                                         "--res", testing_support::resourceDir(), "--trace", trace,
                                         "--script", dir + "/stop.script"};
        if (c.virtualTime) args.push_back("--virtual-time");
        RunningPortal portal(args, {"NOTIFY_SOCKET=" + notify.path()});
        ASSERT_TRUE(waitForFile(cue)) << "the script never got home";
        ASSERT_TRUE(notify.waitFor("READY=1", 10s));

        ::kill(portal.pid(), c.signal);
        EXPECT_EQ(portal.exitStatus(), 0);
        EXPECT_TRUE(anyLineHas(portal.lines(), std::string("stopping: ") + c.name));
        EXPECT_TRUE(notify.waitFor("STOPPING=1", 1s));
        EXPECT_FALSE(fs::exists(dir + "/never.png")) << "the script goes no further";

        std::ifstream traceFile(trace);
        const auto timeline = nlohmann::json::parse(traceFile, nullptr, false);
        ASSERT_TRUE(timeline.is_array()) << "the trace is not whole JSON";
        bool keyTraced = false, homeTraced = false;
        for (const auto& event : timeline) {
            keyTraced |= event.value("name", "") == "key right";
            homeTraced |= event.value("name", "") == "scene change" && event.dump().find("HomeScene") != std::string::npos;
        }
        EXPECT_TRUE(keyTraced && homeTraced) << "the trace ends before what came just before the signal";

        EXPECT_EQ(testing_support::integrityOf(data + "/Ovra.db"), "ok");
        EXPECT_TRUE(!fs::exists(data + "/Ovra.db-wal") || fs::file_size(data + "/Ovra.db-wal") == 0)
            << "the WAL was not written back";
        platform::FolderLock next;
        EXPECT_EQ(next.take(data + "/"), platform::FolderLock::Outcome::Taken);
    }
}

// A second portal on the folder that a stopped one has let go of starts at once.
TEST(Stop, AnotherPortalTakesTheFolderOfAStoppedOne) {
    testing_support::CatalogService catalogue;
    const std::string dir = testing_support::temporaryDir("stop-then-start");
    std::ofstream(dir + "/wait.script") << "wait 3.5\nidle\ndump " << dir << "/home.json\nwait 86400\n";
    std::ofstream(dir + "/quick.script") << "wait 3.5\nidle\ndump " << dir << "/second.json\n";
    const std::vector<std::string> common = {"--headless", "--virtual-time", "--service", catalogue.server->baseUrl(),
                                             "--data", dir + "/data", "--res", testing_support::resourceDir()};
    auto with = [&](const std::string& script) {
        auto args = common;
        args.insert(args.end(), {"--script", script});
        return args;
    };
    RunningPortal first(with(dir + "/wait.script"));
    ASSERT_TRUE(waitForFile(dir + "/home.json"));
    ::kill(first.pid(), SIGTERM);
    ASSERT_EQ(first.exitStatus(), 0);
    RunningPortal second(with(dir + "/quick.script"));
    EXPECT_EQ(second.exitStatus(), 0);
    EXPECT_FALSE(anyLineHas(second.lines(), "is in use by another portal"));
    EXPECT_TRUE(fs::exists(dir + "/second.json"));
}

// The portal's player goes when the portal does: a player left behind would hold the
// screen and the sound device against the next portal.
TEST(Stop, ThePlayerStopsWithThePortal) {
    CatalogPortal h;
    const std::string dir = testing_support::temporaryDir("stop-player");
    const std::string pidFile = dir + "/player.pid";
    std::ofstream(dir + "/player") << "#!/bin/sh\necho $$ > " << pidFile << ".tmp\nmv " << pidFile << ".tmp "
                                   << pidFile << "\nexec sleep 60\n";
    fs::permissions(dir + "/player", fs::perms::owner_all);
    h.portal->bridge().setPlayerCommand(dir + "/player");
    h.startToHome();
    h.portal->bridge().playVod("http://127.0.0.1:9/clip.mp4");
    ASSERT_TRUE(waitForFile(pidFile));
    pid_t player = 0;
    std::ifstream(pidFile) >> player;
    ASSERT_GT(player, 0);
    ASSERT_TRUE(running(player));
    h.portal.reset();
    EXPECT_FALSE(running(player)) << "the player outlived the portal";
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(player))) << "the player was not collected";
}
