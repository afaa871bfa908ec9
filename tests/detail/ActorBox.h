#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "DumpQueries.h"
#include "RecordingScenes.h"
#include "ServiceModules.h"
#include "TestBox.h"
#include "detail/SubJect.h"
#include "detail/YanYuanDetailsScene.h"
#include "detail/YanYuanScene.h"
#include "engine/FileUtils.h"
#include "shell/Definitions.h"
#include "toolkit/UiDump.h"

// The actor list, the actor detail scene and the topic scene on a headless test box,
// against the demo catalogue (or any other service), with the roads to other scenes
// recorded.
struct ActorBox : testing_support::CatalogService, testing_support::TestBox {
    explicit ActorBox(std::vector<catalog::Fault> faults = {}) : ActorBox(std::move(faults), std::string()) {}
    // Against another service at `serviceUrl`; the demo catalogue still runs beside it.
    ActorBox(std::vector<catalog::Fault> faults, const std::string& serviceUrl)
        : CatalogService(std::move(faults)),
          TestBox(Display::Headless, serviceUrl.empty() ? server->baseUrl() : serviceUrl) {
        bridgeSlot->setDeviceId("aa:bb:cc:dd:ee:ff");
        openStorage();
        services.load();
    }

    // Runs `scene` as the one a road would put in place, and lets its replies and
    // pictures arrive.
    void show(const engine::ScenePtr& scene) {
        engine.director.runWithScene(scene);
        settle();
        runUntilIdle();
    }
    void openList(int type, const PagePosition& page, const LocalData& data, int videoId) {
        show(actorList.create(type, page, data, VideoRecord{videoId}));
    }
    void openActor(int actorId, int type = YanYuanScene::kFromMovie, const PagePosition& page = listPage()) {
        show(actorDetails.create(type, page, LocalData{"片名", "2", "2012-05-18"}, VideoRecord{10004},
                                 PlayerRecord{actorId}));
    }
    void openTopic(const PagePosition& page, int topicId) { show(topic.create(page, topicId)); }

    // The position a detail scene was opened with from a tile of the movies page.
    static PagePosition listPage() { return {DIAN_YING_ID, FRAME_DIANYING_VIEW, 10004, enCtlClass_DY}; }

    const catalog::Catalogue& catalogue() const { return server->catalogue(); }
    std::string sceneName() const {
        auto running = engine.director.runningScene();
        return running ? running->name() : "";
    }
    nlohmann::json dump() const { return dumpUi(engine.director.runningScene().get()); }
    nlohmann::json frame(int id) const { return testing_support::frameOf(dump(), id); }
    nlohmann::json tiles(int frameId) const { return frame(frameId)["controls"]; }
    std::vector<int> tileIds(int frameId) const {
        std::vector<int> ids;
        const nlohmann::json all = tiles(frameId);
        for (const auto& tile : all) ids.push_back(tile["id"]);
        return ids;
    }
    int focusedFrame() const { return testing_support::focusedFrameOf(dump()); }
    int focusedControl(int frameId) const { return testing_support::focusedControlOf(dump(), frameId); }
    // A visible sprite of the running scene shows this picture.
    bool shows(const std::string& image) const {
        const nlohmann::json shown = dump();
        for (const auto& s : shown["sprites"])
            if (s["image"] == image) return true;
        return false;
    }
    bool downloaded(const std::string& file) const { return engine::FileUtils::isFileExist(paths.DownPath + file); }
    std::vector<std::string> roadNames() const {
        std::vector<std::string> names;
        for (const auto& road : scenes.roads) names.push_back(road.name);
        return names;
    }

    testing_support::ServiceModules services{*this};
    Request& request = services.request;
    testing_support::RecordingScenes scenes;
    YanYuanScene actorList{engine, request, scenes};
    YanYuanDetailsScene actorDetails{engine, request, scenes};
    SubJect topic{engine, request, scenes};
};
