#include "engine/Director.h"

#include <functional>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Clock.h"
#include "engine/Graphics.h"
#include "engine/Scheduler.h"

namespace engine {

Director::Director(Clock& clock, Scheduler& scheduler, ActionManager& actions)
    : clock_(clock), scheduler_(scheduler), actions_(actions), lastTime_(clock.seconds()), painter_(kDesignSize) {}

void Director::setGraphics(Graphics* graphics) {
    graphics_ = graphics;
    painter_.invalidateAll();
}

void Director::runWithScene(const ScenePtr& scene) {
    if (!running_) {
        running_ = scene;
        painter_.invalidateAll();
    } else {
        replaceScene(scene);
    }
}

void Director::replaceScene(const ScenePtr& scene) {
    if (scene) pending_ = scene;
}

void Director::applyPendingScene() {
    if (!pending_) return;
    // The old scene is released here, between events; whatever still wants it holds it.
    running_ = std::move(pending_);
    pending_ = nullptr;
    painter_.invalidateAll();
}

bool Director::tick() {
    applyPendingScene();
    double now = clock_.seconds();
    double dt = now - lastTime_;
    lastTime_ = now;
    scheduler_.update(now);
    actions_.update(dt < 0 ? 0 : dt);
    applyPendingScene();
    return drawFrame();
}

bool Director::drawFrame() {
    if (!graphics_ || !running_) return false;
    if (!painter_.paint(*running_, *graphics_)) return false;
    ++frames_;
    return true;
}

static void collectKeyLayers(const Node& node, std::vector<std::shared_ptr<Layer>>& out) {
    for (const auto& child : node.children()) {
        if (auto layer = std::dynamic_pointer_cast<Layer>(child); layer && layer->handlesKeys()) out.push_back(layer);
        collectKeyLayers(*child, out);
    }
}

void Director::dispatchKey(Key key) {
    applyPendingScene();
    if (!running_) return;
    ScenePtr scene = running_; // keep it alive while its handlers run
    std::vector<std::shared_ptr<Layer>> layers;
    collectKeyLayers(*scene, layers);
    for (auto& layer : layers) {
        if (pending_) break; // the scene is on its way out: later layers do not see the key
        layer->handleKey(key);
    }
}

} // namespace engine
