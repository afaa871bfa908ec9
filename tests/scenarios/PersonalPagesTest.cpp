/*
 * Runs whole portals headless against a demo catalogue server inside the test process, and checks
 * what one run leaves for the next. The data folder carries that state: one test writes viewing
 * records into the store file before the first start, the other changes settings with keys and
 * starts a second portal on the same options. Keys go in through the portal. Results come back
 * from its scene dump, its captured log, its modules and the environments that the recording
 * bridge keeps.
 */
#include <memory>

#include "DumpQueries.h"
#include "PortalOptions.h"
#include "RecordingBridge.h"
#include "app/Modules.h"
#include "app/Portal.h"
#include "catalog/CatalogServer.h"
#include "engine/Log.h"
#include "platform/KeyValueStore.h"
#include "shell/Definitions.h"

using engine::Key;

namespace {

// Whole portals against the demo catalogue, one after another on the same data folder,
// as a box is switched off and on again.
struct Boxes {
    // The server has to run before its base URL goes into the options. A failed start is only
    // recorded here, because a fatal gtest assertion cannot be used in a constructor.
    Boxes() {
        std::string error;
        if (!server.start(&error)) ADD_FAILURE() << error;
        options = testing_support::headlessPortalOptions(server.baseUrl());
        options.deviceId = "aa:bb:cc:dd:ee:ff";
    }

    // Switches the box on and runs it to the home scene.
    Portal& start() {
        // The old portal is destroyed before the new one is built, so two portals never have the
        // same data folder in use at once. References into the old portal, and `bridge` until it
        // is set again below, are dangling from here.
        portal.reset();
        portal = std::make_unique<Portal>(options);
        portal->engine().log.setStderr(false);
        portal->engine().log.startCapture();
        auto recording = std::make_unique<testing_support::RecordingBridge>(portal->engine().log);
        // The portal takes ownership below, so the raw pointer is kept first. Each start brings a
        // new bridge, and its recorded environments begin again at none.
        bridge = recording.get();
        portal->setBridge(std::move(recording));
        portal->start();
        portal->runFor(3.05);
        portal->runUntilIdle();
        return *portal;
    }
    void press(std::initializer_list<Key> keys) {
        for (auto k : keys) portal->pressKey(k);
    }
    nlohmann::json dump() const { return portal->dump(); }
    int focusedFrame() const { return testing_support::focusedFrameOf(dump()); }
    int focusedControl(int frame) const { return testing_support::focusedControlOf(dump(), frame); }
    std::vector<int> tiles() const {
        std::vector<int> ids;
        const auto grid = testing_support::frameOf(dump(), FRAME_GE_REN_CENTER);
        for (const auto& c : grid["controls"]) ids.push_back(c["id"]);
        return ids;
    }
    Modules& modules() { return portal->modules(); }

    // Declared before the portal and so destroyed after it: the server outlives the portal that
    // talks to it.
    catalog::CatalogServer server{catalog::ServerOptions{}};
    // Filled once and reused by each start(), which is what keeps the data folder the same across
    // restarts.
    Options options;
    std::unique_ptr<Portal> portal;
    testing_support::RecordingBridge* bridge = nullptr;
};

// The viewing records of an earlier run, in the store file the portal opens: 25 series
// in the history, the newest also a subscription, each with its catalogue poster.
void writeEarlierRecords(Boxes& boxes, std::vector<int>& ids) {
    // Must run before start(): this store is closed when the function returns, and the portal then
    // opens the file. A failed ASSERT leaves only this function, not the calling test.
    engine::Log log;
    log.setStderr(false);
    platform::KeyValueStore store(log);
    ASSERT_TRUE(store.open(boxes.options.dataDir + "/Ovra.db"));
    const auto series = boxes.server.catalogue().ofClass(catalog::ContentClass::Series);
    ASSERT_GE(series.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        const catalog::Title& t = *series[static_cast<std::size_t>(i)];
        const nlohmann::json record = {{"video_id", t.id},
                                       {"video_name", t.name},
                                       {"img", boxes.server.baseUrl() + "/img/266x400/title/" + std::to_string(t.id) + ".jpg"},
                                       {"totle", t.episodes},
                                       {"class", 3}};
        store.set("cache:" + std::to_string(t.id), record.dump());
        store.set("history:dianshiju:" + std::to_string(t.id), std::to_string(1700000000 + i));
        // Times rise with i while ids go in at the front, so ids run from newest to oldest: ids[0]
        // is series[24], stamped 1700000024, and ids[20] is series[4].
        ids.insert(ids.begin(), t.id);
    }
    store.set("subscri:dianshiju:" + std::to_string(ids.front()), "1700000100");
}

TEST(PersonalPages, ThePersonalPageShowsAnEarlierRunsRecordsAndLeadsBackToTheirTiles) {
    Boxes boxes;
    std::vector<int> newestFirst;
    writeEarlierRecords(boxes, newestFirst);
    // The stored record keeps the catalogue's episode total, while the service now reports 99.
    // This difference is behind the update line expected in the log below.
    boxes.server.service().setEpisodeTotal(newestFirst.front(), 99);
    boxes.start();
    boxes.press({Key::Left}); // the focus reaches 个人
    boxes.portal->runUntilIdle();
    ASSERT_EQ(boxes.modules().homeScene.clientName, "GeRen");
    // Only the ten newest are on the page at first; the rest of the 25 appear as the focus moves
    // down.
    EXPECT_EQ(boxes.tiles(), std::vector<int>(newestFirst.begin(), newestFirst.begin() + 10));
    EXPECT_TRUE(boxes.modules().homeScene_GeRen.m_pNew->isVisible());
    EXPECT_TRUE(boxes.portal->engine().log.contains("订阅里的节目 " + std::to_string(newestFirst.front()) + " 有更新"));

    boxes.press({Key::Down, Key::Right, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down});
    EXPECT_EQ(boxes.tiles(), newestFirst);
    const int tile = newestFirst[20];
    EXPECT_EQ(boxes.focusedControl(FRAME_GE_REN_CENTER), tile);

    // A series record opens the series detail scene.
    boxes.press({Key::Enter});
    boxes.portal->runUntilIdle();
    EXPECT_EQ(boxes.portal->engine().director.runningScene()->name(), "DianShiJuScene");

    // The way back a detail scene takes: the first batch holds the tile of the second row.
    const int second = newestFirst[6];
    boxes.portal->goHome(PagePosition{GE_REN_ID, FRAME_GE_REN_CENTER, second, enCtlClass_DSJ});
    boxes.portal->runFor(0.05);
    EXPECT_EQ(boxes.modules().homeScene.clientName, "GeRen");
    EXPECT_EQ(boxes.focusedFrame(), FRAME_GE_REN_CENTER);
    EXPECT_EQ(boxes.focusedControl(FRAME_GE_REN_CENTER), second);
}

TEST(PersonalPages, SettingsSurviveARestartAndThePlayerReceivesThem) {
    Boxes boxes;
    boxes.start();
    boxes.press({Key::Right, Key::Right, Key::Right, Key::Right, Key::Right, Key::Down}); // 设置, its list
    ASSERT_EQ(boxes.modules().homeScene.clientName, "SheZhi");
    // 视频设置: 4:3 and 软解优先; 内容设置: 手动切换.
    boxes.press({Key::Right, Key::Right, Key::Right, Key::Right, Key::Down, Key::Right, Key::Left});
    boxes.press({Key::Down, Key::Right, Key::Down, Key::Down, Key::Right});
    boxes.modules().vlcPlugin.playVod("{\"data\":{\"url\":\"http://v/1\"}}");
    ASSERT_EQ(boxes.bridge->environments.size(), 1u);
    // Three entries come from the choices above. The other four show that the player is handed the
    // whole set, not just what was changed.
    const platform::AndroidJNI::Environment chosen = {
        {"PORTAL_VIDEO_ASPECT", "4:3"},         {"PORTAL_DECODING", "software"},
        {"PORTAL_QUALITY", "sd"},               {"PORTAL_SKIP_OPENING", "yes"},
        {"PORTAL_CONTENT_VIDEO_ASPECT", "full"}, {"PORTAL_CONTENT_DECODING", "hardware"},
        {"PORTAL_SOURCE_SWITCH", "manual"},
    };
    EXPECT_EQ(boxes.bridge->environments[0], chosen);

    // Switched off and on again: the page shows the choices, and the player gets them.
    boxes.start();
    // Played before the settings page is opened, so the values must come from the stored settings
    // and not from a visit to that page. The count is 1 again because the bridge is new.
    boxes.modules().vlcPlugin.playLive("{\"data\":{\"url\":\"http://v/live\"}}", "");
    ASSERT_EQ(boxes.bridge->environments.size(), 1u);
    EXPECT_EQ(boxes.bridge->environments[0], chosen);
    boxes.press({Key::Right, Key::Right, Key::Right, Key::Right, Key::Right});
    ASSERT_EQ(boxes.modules().homeScene.clientName, "SheZhi");
    EXPECT_TRUE(testing_support::showsTextIn(boxes.dump(), "4:3"));
    EXPECT_TRUE(testing_support::showsTextIn(boxes.dump(), "软解优先"));
    boxes.press({Key::Down, Key::Down});
    EXPECT_TRUE(testing_support::showsTextIn(boxes.dump(), "手动切换"));
}

} // namespace
