#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "shell/Scenes.h"

namespace testing_support {

// The roads between scenes as a module test sees them: every road taken is recorded, and
// each scene it asks for is a bare scene named after the module that would make it, so
// that the test can see which scene runs. The home scene can be made by the real module
// (`home`), for tests of the screens that lead home.
class RecordingScenes : public Scenes {
public:
    struct Road {
        std::string name; // "createHome", "goHome", "createMovieDetail", ...
        PagePosition page;
        VideoRecord video;
        PlayerRecord player;
        LocalData localData;
        int type = 0;
        int topic = 0; // the topic asked for
        bool hadReply = false;
    };

    ScenePtr createHome(const nlohmann::json* reply, const PagePosition& page) override {
        Road& road = record("createHome", page);
        road.hadReply = reply != nullptr;
        return home ? home(reply, page) : engine::Scene::create("HomeScene");
    }
    void goHome(const PagePosition& page) override { record("goHome", page); }
    ScenePtr createMovieDetail(const PagePosition& page, const VideoRecord& video) override {
        record("createMovieDetail", page).video = video;
        return movieDetailMissing ? nullptr : engine::Scene::create("DianYingScene");
    }
    ScenePtr createSeriesDetail(const PagePosition& page, const VideoRecord& video) override {
        record("createSeriesDetail", page).video = video;
        return engine::Scene::create("DianShiJuScene");
    }
    ScenePtr createActorList(int type, const PagePosition& page, const LocalData& localData,
                             const VideoRecord& video) override {
        Road& road = record("createActorList", page);
        road.type = type;
        road.localData = localData;
        road.video = video;
        return engine::Scene::create("YanYuanScene");
    }
    ScenePtr createActorDetail(int type, const PagePosition& page, const LocalData& localData,
                               const VideoRecord& video, const PlayerRecord& player) override {
        Road& road = record("createActorDetail", page);
        road.type = type;
        road.localData = localData;
        road.video = video;
        road.player = player;
        return engine::Scene::create("YanYuanDetailsScene");
    }
    ScenePtr createTopic(const PagePosition& page, std::optional<int> topicId = std::nullopt) override {
        record("createTopic", page).topic = topicId.value_or(page.ctlID);
        return engine::Scene::create("SubJect");
    }
    ScenePtr createSearch() override {
        record("createSearch", {});
        return engine::Scene::create("HomeScene_ChaZhao");
    }

    const Road* last() const { return roads.empty() ? nullptr : &roads.back(); }

    std::vector<Road> roads;
    // A portal without a movie detail scene: the road is recorded and leads nowhere.
    bool movieDetailMissing = false;
    std::function<ScenePtr(const nlohmann::json* reply, const PagePosition& page)> home;

private:
    Road& record(const char* name, const PagePosition& page) {
        roads.emplace_back();
        roads.back().name = name;
        roads.back().page = page;
        return roads.back();
    }
};

} // namespace testing_support
