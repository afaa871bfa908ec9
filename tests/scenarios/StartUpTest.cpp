#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "CannedServer.h"
#include "ScenarioPortal.h"
#include "StoreIntegrity.h"
#include "app/Modules.h"
#include "app/StartUp.h"
#include "engine/Log.h"
#include "platform/KeyValueStore.h"
#include "platform/StringHash.h"
#include "service/Backoff.h"
#include "service/Request.h"
#include "service/ResponseCache.h"

namespace {

constexpr const char* kRecommend = "/api/android/recommend/index";
constexpr const char* kRecommendReply = R"({"errorcode":0,"data":[{"id":1,"name":"推荐一"}]})";

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A whole portal from its start-up routine on.
class StartUpTest : public ::testing::Test {
protected:
    void start() {
        box.portal.start();
        // The first tick prepares the storage and sends the first request; the network
        // finishes before the next one.
        box.settle();
        box.settle();
    }
    std::string sceneName() const { return box.portal.dump()["scene"]; }
    void runUntil(double seconds) { box.runUntil(seconds); }

    CannedServer server;
    ScenarioPortal box{server.base()};
};

TEST_F(StartUpTest, PreparesStorageAndHandsOverAtTheThreeSecondTick) {
    server.reply(kRecommend, kRecommendReply);
    start();
    const std::string& writable = box.portal.paths().WritablePath;
    EXPECT_EQ(writable, box.portal.options.dataDir + "/");
    EXPECT_TRUE(std::filesystem::is_regular_file(writable + "Ovra.db"));
    EXPECT_TRUE(std::filesystem::is_directory(box.portal.paths().DownPath));
    EXPECT_EQ(box.portal.paths().DownPath, writable + "/Ovra_Download/");
    EXPECT_EQ(server.hits(kRecommend), 1);
    EXPECT_TRUE(box.portal.modules().loadingScene.DataTab.has_value());
    EXPECT_EQ(sceneName(), "LoadingScene");
    const auto dump = box.portal.dump();
    ASSERT_FALSE(dump["sprites"].empty());
    EXPECT_EQ(dump["sprites"][0]["image"], "Common/logo_window.png");

    runUntil(2.97);
    EXPECT_EQ(sceneName(), "LoadingScene") << "never before the 3-second tick";
    runUntil(3.05);
    EXPECT_EQ(sceneName(), "HomeScene");
    // The home scene got the reply and the position (recommend page, title bar, its tile).
    const auto& handed = box.portal.modules().homeScene_TuiJian.TuiJianTab;
    EXPECT_EQ(handed["data"][0]["name"], "推荐一");
    EXPECT_EQ(box.portal.modules().homeScene.clientName, "TuiJian");
    ASSERT_TRUE(box.portal.modules().homeScene.tvFrame->GetSelFrame());
    EXPECT_EQ(box.portal.modules().homeScene.tvFrame->GetSelFrame()->GetCtlID(), 1);
    ASSERT_TRUE(box.portal.modules().homeScene.frame_title->GetSelCtl());
    EXPECT_EQ(box.portal.modules().homeScene.frame_title->GetSelCtl()->GetCtlID(), TUI_JIAN_ID);
    runUntil(9.1);
    EXPECT_EQ(server.hits(kRecommend), 1);
}

// The logo is on the screen before the store is opened and looked through for damage,
// which on a store of years is what start-up waits on longest; the look still comes
// before anything is written or read there.
TEST_F(StartUpTest, TheLogoIsDrawnBeforeTheStoreIsOpened) {
    server.reply(kRecommend, kRecommendReply);
    box.portal.start();
    EXPECT_EQ(box.portal.engine().director.framesDrawn(), 1u);
    EXPECT_FALSE(box.portal.store().isOpen());
    EXPECT_EQ(std::count_if(box.log().begin(), box.log().end(),
                            [](const std::string& l) { return l.starts_with("first frame drawn "); }),
              1);
    box.settle();
    EXPECT_TRUE(box.portal.store().isOpen());
}

TEST_F(StartUpTest, VersionedPatchFolderComesFirstOnTheSearchPath) {
    struct Case {
        std::string version;
        std::string folder;
    } cases[] = {{"1.0.0", "1.0"}, {"10.2.3", "10.2"}, {"2", "0"}, {"beta", "0"},
                 {"123", "123"},   {"1-2", "1-2"},    {"v2.10-rc1", "2.10"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LoadingScene::getMainVer(c.version), c.folder) << c.version;
        ScenarioPortal one{server.base()};
        one.portal.modules().loadingScene.setPackageVersionText(c.version);
        one.portal.start();
        one.settle();
        const std::string folder = one.portal.paths().WritablePath + "/" + c.folder + "/";
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << c.version;
        const auto& paths = one.portal.engine().files.searchPaths();
        ASSERT_GE(paths.size(), 3u);
        EXPECT_EQ(paths[0], folder + "/Scripts/") << c.version;
        EXPECT_EQ(paths[1], folder) << c.version;
    }

    // A file in the patch folder wins over the shipped one of the same name.
    ScenarioPortal patched{server.base()};
    std::filesystem::create_directories(patched.portal.options.dataDir + "/1.0/Common");
    std::filesystem::copy_file(testing_support::resourceDir() + "/Common/Logo.png",
                               patched.portal.options.dataDir + "/1.0/Common/Box.png");
    patched.portal.start();
    patched.settle();
    EXPECT_EQ(std::filesystem::path(patched.portal.engine().files.fullPathForFilename("Common/Box.png")),
              std::filesystem::path(patched.portal.options.dataDir + "/1.0/Common/Box.png"));
}

TEST_F(StartUpTest, FreshCachedReplySetsTheDataDuringStartUpButTheHandOverWaits) {
    // What an earlier run stored two minutes ago.
    box.portal.modules().loadingScene.load();
    std::filesystem::create_directories(box.portal.options.dataDir);
    ASSERT_TRUE(box.portal.store().open(box.portal.paths().WritablePath + "Ovra.db"));
    const auto now = box.portal.engine().clock.epochSeconds();
    box.portal.store().set(platform::hashText(server.url(kRecommend)), service::cacheValue(now - 120, kRecommendReply));
    box.portal.store().close();

    box.portal.start();
    box.settle();
    EXPECT_TRUE(box.portal.modules().loadingScene.DataTab.has_value());
    EXPECT_FALSE(box.portal.modules().request.loadingIndicator());
    EXPECT_EQ(server.hits(kRecommend), 0);
    runUntil(2.97);
    EXPECT_EQ(sceneName(), "LoadingScene");
    runUntil(3.1);
    EXPECT_EQ(sceneName(), "HomeScene");
}

// The waits start-up will take after failures, read off a copy of the portal's own
// backoff before it has drawn any.
std::vector<double> predictedWaits(ScenarioPortal& box, int count) {
    service::Backoff copy = box.portal.modules().loadingScene.retryBackoff();
    std::vector<double> waits;
    for (int i = 0; i < count; ++i) waits.push_back(copy.next());
    return waits;
}

// After a failure start-up asks again after a random wait: at most 3 s after the first
// failure, each later wait at most twice the one before and never above 60 s; one notice
// per failed attempt. Once a reply is in, the hand-over waits for the next 3-second tick.
TEST_F(StartUpTest, AFailedRequestIsAskedAgainAfterGrowingRandomWaitsUntilTheServiceAnswers) {
    std::atomic<bool> up{false};
    server.on(kRecommend, [&up](const httplib::Request&, httplib::Response& res) {
        if (!up) {
            res.status = 503;
            return;
        }
        res.set_content(kRecommendReply, "application/json");
    });
    // A box whose waits are each long enough to look at before and after their end, a
    // frame apart: the first such seed, so that the run is the same every time.
    auto& backoff = box.portal.modules().loadingScene.retryBackoff();
    for (std::uint64_t seed = 1;; ++seed) {
        backoff = service::Backoff(LoadingScene::kRetryBase, LoadingScene::kRetryCap, seed);
        const auto waits = predictedWaits(box, 8);
        if (std::all_of(waits.begin(), waits.end(), [](double w) { return w > 0.2; })) break;
    }
    const std::vector<double> waits = predictedWaits(box, 8);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_GT(waits[i], 0);
        EXPECT_LE(waits[i], std::min(60.0, 3.0 * (1 << i))) << "wait " << i;
    }
    start();
    const double first = box.portal.engine().clock.seconds();
    EXPECT_EQ(box.countLogged("HTTPRequest failed !!!"), 1);
    EXPECT_TRUE(box.showsText(service::kNetworkNotice));
    EXPECT_FALSE(box.portal.modules().request.loadingIndicator());

    // Seven more failures, each asked for when its wait is over and not before.
    double at = first;
    for (int i = 0; i < 7; ++i) {
        at += waits[static_cast<std::size_t>(i)];
        runUntil(at - 0.05);
        EXPECT_EQ(server.hits(kRecommend), i + 1) << "not before wait " << i << " is over";
        runUntil(at + 0.05);
        EXPECT_EQ(server.hits(kRecommend), i + 2) << "asked again when wait " << i << " is over";
    }
    EXPECT_EQ(box.countLogged("HTTPRequest failed !!!"), 8) << "one notice per attempt, none per tick";

    up = true;
    at += waits[7];
    // The retry runs exactly when its wait is over; the hand-over at the first tick after.
    const double tick = std::ceil(at / 3 + 1e-9) * 3;
    runUntil(at + 0.001);
    EXPECT_EQ(server.hits(kRecommend), 9);
    EXPECT_TRUE(box.portal.modules().loadingScene.DataTab);
    if (tick - at > 0.1) {
        runUntil(tick - 0.05);
        EXPECT_EQ(sceneName(), "LoadingScene") << "the hand-over keeps to the 3-second ticks";
    }
    runUntil(tick + 0.05);
    EXPECT_EQ(sceneName(), "HomeScene");
    EXPECT_EQ(server.hits(kRecommend), 9);
}

TEST_F(StartUpTest, UnusableRepliesKeepTheLogoAndNeverCrash) {
    // Nobody listening, a body that is not JSON, JSON of the wrong shape.
    for (const std::string& body : {std::string("<html>oops</html>"), std::string("[1,2,3]"), std::string("\"x\""),
                                    std::string("null"), std::string("{\"data\":")}) {
        ScenarioPortal one{server.base()};
        server.reply(kRecommend, body);
        one.portal.start();
        one.runUntil(9.1);
        EXPECT_EQ(one.portal.dump()["scene"], "LoadingScene") << body;
        EXPECT_FALSE(one.portal.modules().loadingScene.DataTab) << body;
        EXPECT_FALSE(one.logged("HTTPRequest failed !!!")) << "a 200 reply is no network failure: " << body;
    }
    ScenarioPortal offline{"http://127.0.0.1:1"};
    const std::vector<double> waits = predictedWaits(offline, 8);
    offline.portal.start();
    offline.runUntil(9.1);
    EXPECT_EQ(offline.portal.dump()["scene"], "LoadingScene");
    // The first attempt at once, then one each time the next wait is over.
    int attempts = 1;
    double at = 0;
    for (double wait : waits) {
        at += wait;
        if (at >= 9.1) break;
        ++attempts;
    }
    EXPECT_EQ(offline.countLogged("HTTPRequest failed !!!"), attempts) << "the first request and one per wait";
}

// A reply of another shape is kept by the response cache like any JSON, for ten minutes;
// start-up asks the service again, not the cache, and so hands over as soon as the service
// answers as it should.
TEST_F(StartUpTest, ARetryAfterAReplyOfAnotherShapeAsksTheServiceNotTheCache) {
    for (const std::string& body : {std::string(R"({"errorcode":0,"data":"none"})"), std::string("[1,2,3]")}) {
        SCOPED_TRACE(body);
        CannedServer service;
        ScenarioPortal one{service.base()};
        service.reply(kRecommend, body);
        one.portal.start();
        one.runUntil(0.1);
        EXPECT_FALSE(one.portal.modules().loadingScene.DataTab);
        // The first wait is a random point of three seconds and may already be over.
        const int asked = service.hits(kRecommend);
        service.reply(kRecommend, kRecommendReply);
        one.runUntil(9.1); // the next wait is six seconds at most, the hand-over at the next tick
        EXPECT_EQ(one.portal.dump()["scene"], "HomeScene");
        EXPECT_EQ(service.hits(kRecommend), asked + 1);
    }
}

TEST_F(StartUpTest, CorruptStoreIsSetAsideAndReplaced) {
    std::filesystem::create_directories(box.portal.options.dataDir);
    const std::string file = box.portal.options.dataDir + "/Ovra.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(8192, '\x5a');
    }
    server.reply(kRecommend, kRecommendReply);
    start();
    EXPECT_TRUE(box.portal.store().isOpen());
    EXPECT_TRUE(box.portal.modules().loadingScene.DataTab);
    EXPECT_TRUE(box.portal.store().get(platform::hashText(server.url(kRecommend))).has_value())
        << "the fresh store keeps the reply";
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(box.portal.options.dataDir))
        if (entry.path().filename().string().starts_with("Ovra.db.broken-")) {
            ++kept;
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 8192u);
        }
    EXPECT_EQ(kept, 1);
    bool reported = false;
    for (const auto& line : box.log()) reported = reported || line.find("cannot be used") != std::string::npos;
    EXPECT_TRUE(reported);
}

// A store damaged on the disk is found at start-up before anything is read from it or
// written to it, though it is looked at ahead of its opening while the logo is drawn: the
// reply kept in it is not served, the file is set aside and the viewer's records that can
// be read are in the fresh store.
TEST_F(StartUpTest, AStoreDamagedOnTheDiskIsFoundBeforeItIsReadThoughLookedAtAhead) {
    const std::string data = box.portal.options.dataDir;
    std::filesystem::create_directories(data);
    const std::string file = data + "/Ovra.db";
    const std::string cached = platform::hashText(server.url(kRecommend));
    {
        engine::Log log;
        log.setStderr(false);
        platform::KeyValueStore writer(log);
        ASSERT_TRUE(writer.open(file));
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(writer.set("history:dianying:" + std::to_string(30000 + i), std::to_string(1715936000 + i)));
        ASSERT_TRUE(writer.set(cached, std::to_string(box.portal.engine().clock.epochSeconds()) + ":" + kRecommendReply));
    }
    const auto pages = testing_support::pagesOf(file, "data");
    if (!pages) GTEST_SKIP() << "this SQLite has no page statistics";
    ASSERT_GT(pages->first.size(), 2u);
    testing_support::overwritePage(file, pages->first[pages->first.size() / 2], pages->second,
                                   testing_support::randomBytes(static_cast<std::size_t>(pages->second)));
    server.reply(kRecommend, kRecommendReply);
    start();
    EXPECT_EQ(server.hits(kRecommend), 1) << "the reply kept in the damaged store is not served";
    int setAside = 0; // the file itself, beside its journal files
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (const std::string name = entry.path().filename(); name.starts_with("Ovra.db.broken-"))
            setAside += !name.ends_with("-wal") && !name.ends_with("-shm");
    EXPECT_EQ(setAside, 1);
    EXPECT_TRUE(std::any_of(box.log().begin(), box.log().end(), [&](const std::string& line) {
        return line.starts_with("store " + file + " cannot be used (damaged: ");
    }));
    EXPECT_EQ(testing_support::integrityOf(file), "ok");
    EXPECT_TRUE(box.portal.store().get("history:dianying:30000")) << "records before the damaged page are kept";
}

// What runs that were killed left in the data folder (the temporary files of downloads
// under way, a picture map entry whose file has since gone) is tidied when the portal
// starts, and said once in the log. The portal holds the folder alone, so a download
// written to a moment ago was a killed run's as much as an old one.
TEST_F(StartUpTest, WhatKilledRunsLeftBehindIsTidiedAtStart) {
    const std::string data = box.portal.options.dataDir;
    const std::string down = data + "//Ovra_Download/";
    std::filesystem::create_directories(down);
    const std::string partial = down + "TuiJian_1.jpg.partZx9Yw8";
    std::ofstream(partial) << "half a picture";
    std::filesystem::last_write_time(partial, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    const std::string justNow = down + "DianYing_3.jpg.partQw3rTy";
    std::ofstream(justNow) << "a picture cut off by a kill a moment ago";
    {
        engine::Log log;
        log.setStderr(false);
        platform::KeyValueStore store(log);
        ASSERT_TRUE(store.open(data + "/Ovra.db"));
        store.set(platform::hashText("http://img/gone.jpg"), down + "TuiJian_2.jpg");
    }
    server.reply(kRecommend, kRecommendReply);
    start();
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_FALSE(std::filesystem::exists(justNow));
    EXPECT_FALSE(box.portal.store().get(platform::hashText("http://img/gone.jpg")).has_value());
    EXPECT_EQ(box.countLogged("start-up: removed 2 unfinished downloads, forgot 1 pictures no longer on disk"), 1);
}

TEST_F(StartUpTest, KeysOnTheLoadingScreenAreOnlyLogged) {
    start();
    using engine::Key;
    for (Key key : {Key::Back, Key::Menu, Key::Enter, Key::Up, Key::Down, Key::Left, Key::Right})
        box.portal.pressKey(key);
    for (const char* name : {"back", "menu", "enter", "up", "down", "left", "right"})
        EXPECT_TRUE(box.logged(name)) << name;
    EXPECT_EQ(sceneName(), "LoadingScene");
}

TEST(StartUpDebug, OnlyLevelOneAsksForRemoteDebugging) {
    const std::string line = "remote debugging asked for: attach from outside, for example with gdbserver";
    for (int level : {0, 1, 2}) {
        ScenarioPortal box{"http://127.0.0.1:1", 0, level};
        box.portal.start();
        EXPECT_EQ(box.logged(line), level == 1) << level;
    }
}

TEST(ErrorTrace, WritesFourEntries) {
    engine::Log log;
    log.setStderr(false);
    log.startCapture();
    errorTrace(log, "bad thing", "stack traceback:\n\tin start-up step: x");
    ASSERT_EQ(log.captured().size(), 4u);
    EXPECT_EQ(log.captured()[0], std::string(40, '-'));
    EXPECT_TRUE(log.captured()[1].ends_with("ERROR: bad thing\n"));
    EXPECT_EQ(log.captured()[2], "stack traceback:\n\tin start-up step: x");
    EXPECT_EQ(log.captured()[3], std::string(40, '-'));
    EXPECT_TRUE(contains(log.captured(), std::string(40, '-')));
}

} // namespace
