#include "detail/BuiltScene.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "service/Request.h"
#include "shell/ScreenParts.h"

// Replacing scene_ here is what makes replies to earlier scenes stale.
engine::ScenePtr BuiltScene::build(std::function<void(engine::Key)> keys) {
    auto scene = engine::Scene::create(name_);
    scene_ = scene;
    layer_ = addKeyLayer(*scene, std::move(keys));
    return scene;
}

TVMainFramePtr BuiltScene::addMainFrame(const char* backImage) {
    auto frame = CreateTVMainFrame(engine_);
    if (backImage) frame->SetBackImage(backImage);
    layer_->addChild(frame->GetLayer());
    return frame;
}

void BuiltScene::ask(Command cmd, const std::string& address, service::ReplyCallback callback, bool useCache) {
    auto scene = scene_.lock();
    if (!scene) return;
    std::weak_ptr<engine::Scene> asking = scene;
    request_.RequestHttpFreeUrl(
        cmd, address,
        [this, asking, callback = std::move(callback)](const Request::Reply& reply) {
            auto still = asking.lock();
            if (!still || still != scene_.lock()) return;
            callback(reply);
        },
        useCache);
    // The request client lays its indicator on the scene that shows now; while this scene
    // is being built that is the scene it is about to replace.
    if (const auto& indicator = request_.loadingIndicator(); indicator && indicator->parent() != scene.get()) {
        const int z = indicator->localZOrder();
        indicator->removeFromParent();
        scene->addChild(indicator, z);
    }
}

void BuiltScene::passKey(const TVMainFramePtr& frame, engine::Key key) {
    if (key == engine::Key::Menu) return log(std::string("OnKeyPad KeyType ") + engine::keyName(key));
    if (frame) frame->OnKey(key);
}

void BuiltScene::leaveFor(const engine::ScenePtr& next, const std::string& what) {
    if (!next) {
        note("no " + what + " scene in this portal");
        return;
    }
    // The old scene is gone from here on, and replies still due to it are dropped.
    engine_.director.replaceScene(next);
}

void BuiltScene::log(const std::string& line) const { engine_.log.write(name_ + ":" + line); }

void BuiltScene::note(const std::string& line) const { engine_.log.write(name_ + ": " + line); }
