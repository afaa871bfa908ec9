#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/FramePainter.h"
#include "engine/Keys.h"
#include "engine/Layer.h"
#include "engine/Trace.h"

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

    Director(Clock& clock, Scheduler& scheduler, ActionManager& actions, Trace& trace);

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

    // Layers over whatever scene runs, the last added on top: they stay when a scene
    // replaces another, and the topmost one that handles keys takes every key in the
    // scene's stead (a player over the scene that started it). The scene underneath is
    // left as it was.
    void addOverlay(const LayerPtr& layer);
    void removeOverlay(const LayerPtr& layer);
    // The overlays, children of one full-screen node that is drawn over the scene.
    const Node& overlays() const { return *overlays_; }

    // Runs at the start of every tick, before timers and actions: what other threads made
    // for the scene (pictures decoded) comes in there, to be shown in that tick's frame.
    void setArrivals(std::function<void()> arrivals) { arrivals_ = std::move(arrivals); }

    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // One main-loop iteration at the clock's present time. Returns true when a frame was drawn.
    bool tick();
    void dispatchKey(Key key);
    // Draws now if anything changed (used before a screenshot). A display still busy with
    // the last frame's pixels puts it off: the frame is then owed until drawn.
    bool drawFrame();
    bool frameOwed() const { return owed_; }

    FramePainter& painter() { return painter_; }
    std::uint64_t framesDrawn() const { return frames_; }
    // While tracing: when the oldest key that the last drawn frame shows was pressed (0 for
    // none), so that whoever puts the frame on a screen can trace key to presentation.
    Trace::Micros lastFrameKeyStart() const { return lastFrameKeyStart_; }

private:
    void applyPendingScene();
    // Ends the span of every key waiting for its frame.
    void traceKeysShown(Trace::Micros end, bool shown);

    struct PendingKey {
        Key key;
        Trace::Micros start;
    };

    Clock& clock_;
    Scheduler& scheduler_;
    ActionManager& actions_;
    Graphics* graphics_ = nullptr;
    Size designSize_ = kDesignSize;
    bool displayStats_ = false;
    ScenePtr running_;
    ScenePtr pending_;
    NodePtr overlays_;
    bool ended_ = false;
    std::function<void()> arrivals_;
    double lastTime_ = -1;
    FramePainter painter_;
    std::uint64_t frames_ = 0;
    bool owed_ = false;
    Trace& trace_;
    std::vector<PendingKey> pendingKeys_;
    Trace::Micros lastFrameKeyStart_ = 0;
    Trace::Micros lastPaintStart_ = 0;
};

} // namespace engine
