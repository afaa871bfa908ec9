#pragma once

#include <functional>
#include <memory>

#include "engine/ActionManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/Trace.h"

namespace engine {

// The box's 2D platform as one object: the clock it runs on, its log, files, pictures,
// timers, actions and director. One per running portal; tests make their own.
class Engine {
public:
    explicit Engine(Clock& clock);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void setGraphics(Graphics* graphics);
    Graphics* graphics() const { return director.graphics(); }

    // A repeating timer on this engine's clock; it runs while the handle is kept.
    Timer schedule(std::function<void()> callback, double interval) {
        return scheduler.start(std::move(callback), interval, clock.seconds());
    }
    void runAction(const std::shared_ptr<Node>& node, const ActionPtr& action) {
        actions.run(node, action, clock.seconds());
    }
    void stopAllActions(const Node& node) { actions.stopAll(node); }

    Clock& clock;
    Log log;
    // Off unless opened (the portal's --trace).
    Trace trace;
    FileUtils files;
    TextureCache textures{files, log};
    Scheduler scheduler;
    ActionManager actions;
    Director director{clock, scheduler, actions, trace};
};

} // namespace engine
