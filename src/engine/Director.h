#pragma once

#include <memory>

#include "engine/FramePainter.h"
#include "engine/Keys.h"
#include "engine/Layer.h"

namespace engine {

class ActionManager;
class Clock;
class Graphics;
class Scheduler;

// Runs scenes: holds the running scene, swaps in a replacement at a safe point (never in
// the middle of a callback that still uses the old scene), drives timers and actions from
// the clock, hands keys to the scene and draws frames.
class Director {
public:
    static constexpr Size kDesignSize{1920, 1080};

    Director(Clock& clock, Scheduler& scheduler, ActionManager& actions);

    void setGraphics(Graphics* graphics);
    Graphics* graphics() const { return graphics_; }

    // The picture is always the 1920x1080 design screen stretched to the output (exact fit).
    void setDesignResolution(Size size) { designSize_ = size; }
    Size designSize() const { return designSize_; }
    Size winSize() const { return designSize_; }
    void setDisplayStats(bool on) { displayStats_ = on; }

    void runWithScene(const ScenePtr& scene);
    void replaceScene(const ScenePtr& scene);
    const ScenePtr& runningScene() const { return running_; }
    // The scene that shows from the next frame on: the replacement if one waits, else the running one.
    const ScenePtr& nextScene() const { return pending_ ? pending_ : running_; }

    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // One main-loop iteration at the clock's present time. Returns true when a frame was drawn.
    bool tick();
    void dispatchKey(Key key);
    // Draws now if anything changed (used before a screenshot).
    bool drawFrame();

    FramePainter& painter() { return painter_; }
    std::uint64_t framesDrawn() const { return frames_; }

private:
    void applyPendingScene();

    Clock& clock_;
    Scheduler& scheduler_;
    ActionManager& actions_;
    Graphics* graphics_ = nullptr;
    Size designSize_ = kDesignSize;
    bool displayStats_ = false;
    ScenePtr running_;
    ScenePtr pending_;
    bool ended_ = false;
    double lastTime_ = -1;
    FramePainter painter_;
    std::uint64_t frames_ = 0;
};

} // namespace engine
