// The roads between scenes: the one place that knows which module makes which scene.
#include "app/Portal.h"

#include <nlohmann/json.hpp>

#include "app/Modules.h"
#include "engine/Engine.h"
#include "service/Request.h"

Scenes::ScenePtr Portal::createHome(const nlohmann::json* reply, const PagePosition& page) {
    return modules_->homeScene.create(reply, page);
}

void Portal::goHome(const PagePosition& page) {
    // The scene that asks may be replaced before the reply comes (a second back, another
    // road taken meanwhile): then the reply changes nothing.
    std::weak_ptr<engine::Scene> asking = engine().director.nextScene();
    modules_->request.RequestHttp(Command::TuiJian, [this, asking, page](const Request::Reply& reply) {
        auto scene = asking.lock();
        if (!scene || scene != engine().director.nextScene()) return;
        engine().director.replaceScene(createHome(reply ? &*reply : nullptr, page));
    });
}

Scenes::ScenePtr Portal::createSearch() { return modules_->homeScene_ChaZhao.create(); }

Scenes::ScenePtr Portal::createMovieDetail(const PagePosition& page, const VideoRecord& video) {
    return modules_->dianYingScene.create(page, video);
}

Scenes::ScenePtr Portal::createSeriesDetail(const PagePosition& page, const VideoRecord& video) {
    return modules_->dianShiJuScene.create(page, video);
}

Scenes::ScenePtr Portal::createActorList(int type, const PagePosition& page, const LocalData& localData,
                                         const VideoRecord& video) {
    return modules_->yanYuanScene.create(type, page, localData, video);
}

Scenes::ScenePtr Portal::createActorDetail(int type, const PagePosition& page, const LocalData& localData,
                                           const VideoRecord& video, const PlayerRecord& player) {
    return modules_->yanYuanDetailsScene.create(type, page, localData, video, player);
}

Scenes::ScenePtr Portal::createTopic(const PagePosition& page, std::optional<int> topicId) {
    return modules_->subJect.create(page, topicId.value_or(page.ctlID));
}
