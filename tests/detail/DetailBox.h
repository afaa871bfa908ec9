#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CannedServer.h"
#include "CatalogService.h"
#include "DumpQueries.h"
#include "RecordingBridge.h"
#include "FixedLiveList.h"
#include "RecordingScenes.h"
#include "ServiceModules.h"
#include "TestBox.h"
#include "detail/DianShiJuScene.h"
#include "detail/DianYingScene.h"
#include "detail/Episode.h"
#include "platform/Json.h"
#include "shell/Definitions.h"
#include "toolkit/UiDump.h"

// A bridge that records the play calls (`plays`, beside every call in `calls`) and, at each,
// what the store held under `watchKey`: the history record must be there before the player
// starts.
class WatchingBridge : public testing_support::RecordingBridge {
public:
    WatchingBridge(engine::Log& log, platform::KeyValueStore& store) : RecordingBridge(log), store_(store) {}
    void playVod(const std::string& text) override {
        watched.push_back(watchKey.empty() ? std::nullopt : store_.get(watchKey));
        plays.push_back("playVod " + text);
        RecordingBridge::playVod(text);
    }
    void playLive(const std::string& text, const std::string& list) override {
        watched.push_back(watchKey.empty() ? std::nullopt : store_.get(watchKey));
        plays.push_back("playLive " + text + " | " + list);
        RecordingBridge::playLive(text, list);
    }
    std::string watchKey;
    std::vector<std::string> plays;
    std::vector<std::optional<std::string>> watched;

private:
    platform::KeyValueStore& store_;
};

// The detail scenes and the episode picker on a headless test box talking to `serviceUrl`,
// with the roads to other scenes recorded and the player bridge watched. The store is open
// and a bare scene runs, as when a page is about to open a detail scene.
struct DetailBox : testing_support::TestBox {
    explicit DetailBox(const std::string& serviceUrl) : TestBox(Display::Headless, serviceUrl) {
        auto watching = std::make_unique<WatchingBridge>(engine.log, store);
        bridge = watching.get();
        bridgeSlot = std::move(watching);
        bridgeSlot->setDeviceId("aa:bb:cc:dd:ee:ff");
        openStorage();
        services.load();
        runBareScene("HomeScene");
    }

    // Opens a scene as a page does: it is built, replaces the running scene, and its
    // details request is finished.
    void open(DetailScene& scene, const PagePosition& page, int videoId) {
        engine.director.replaceScene(scene.create(page, VideoRecord{videoId}));
        settle();
        runUntilIdle();
    }
    void openMovie(int videoId, int ctlClass = enCtlClass_DY) {
        open(movie, PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, videoId, ctlClass}, videoId);
    }
    void openSeries(int videoId, int ctlClass = enCtlClass_DSJ) {
        open(series, PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, videoId, ctlClass}, videoId);
    }
    // A key as the remote gives it, without letting any request finish.
    void dispatch(engine::Key key) { engine.director.dispatchKey(key); }

    std::string sceneName() const {
        auto scene = engine.director.runningScene();
        return scene ? scene->name() : "";
    }
    nlohmann::json dump() const { return dumpUi(engine.director.runningScene().get()); }
    nlohmann::json frame(int id) const { return testing_support::frameOf(dump(), id); }
    int focusedFrame() const { return testing_support::focusedFrameOf(dump()); }
    int focusedControl(int frameId) const { return testing_support::focusedControlOf(dump(), frameId); }
    // The ids of the chosen controls of both rows, tab row first; 0 for none.
    std::pair<int, int> chosen() const {
        auto id = [&](int frameId) {
            auto c = frame(frameId)["chosen"];
            return c.is_number() ? c.get<int>() : 0;
        };
        return {id(DetailScene::kTabRow), id(DetailScene::kActionRow)};
    }
    // Visible pictures of the running scene with this image name.
    std::vector<nlohmann::json> sprites(const std::string& image) const {
        std::vector<nlohmann::json> found;
        const nlohmann::json shown = dump();
        for (const auto& s : shown["sprites"])
            if (s["image"] == image) found.push_back(s);
        return found;
    }
    std::optional<nlohmann::json> stored(const std::string& key) {
        auto value = store.get(key);
        if (!value) return std::nullopt;
        return platform::parseJson(*value);
    }

    WatchingBridge* bridge = nullptr;
    testing_support::ServiceModules services{*this};
    VlcPlugin& vlcPlugin = services.vlcPlugin;
    Request& request = services.request;
    ::play& play = services.play;
    // The live page's list, as a test sets it.
    testing_support::FixedLiveList liveList;
    testing_support::RecordingScenes scenes;
    DianYingScene movie{engine, request, play, vlcPlugin, scenes, liveList};
    Episode episode{engine, request, vlcPlugin};
    DianShiJuScene series{engine, request, play, vlcPlugin, scenes, episode};
};

// The demo catalogue as the service.
struct CatalogDetailBox : testing_support::CatalogService, DetailBox {
    explicit CatalogDetailBox(std::vector<catalog::Fault> faults = {})
        : CatalogService(std::move(faults)), DetailBox(server->baseUrl()) {}
    const catalog::Catalogue& catalogue() const { return server->catalogue(); }
};

// A service with canned replies, for details the catalogue never sends.
struct CannedService {
    CannedService() {
        auto byId = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            auto it = bodies_.find(std::atoi(req.get_param_value("id").c_str()));
            if (it == bodies_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/json");
        };
        canned.on("/api/android/info/movie", byId);
        canned.on("/api/android/info/teleplay", byId);
    }
    // Serves `data` as the details of title `id`, under both details paths.
    void details(int id, const nlohmann::json& data) {
        std::lock_guard lock(mutex_);
        bodies_[id] = nlohmann::json{{"errorcode", 0}, {"data", data}}.dump();
    }
    void detailsBody(int id, std::string body) {
        std::lock_guard lock(mutex_);
        bodies_[id] = std::move(body);
    }

private:
    // Before the server, so that they outlive its threads.
    std::mutex mutex_;
    std::map<int, std::string> bodies_;

public:
    CannedServer canned;
};

struct CannedDetailBox : CannedService, DetailBox {
    CannedDetailBox() : DetailBox(canned.base()) {}
};
