/*
 * Turns clock time and key presses into scene updates and painted frames. A tick swaps in a
 * waiting scene, takes arrivals, updates timers and then actions, swaps again and paints. While a
 * scene is running, a change of scene only marks the replacement, so the old one stays in place
 * until the next swap point. Keys go to the topmost overlay that handles them, or else to the
 * running scene's layers.
 */
#include "engine/Director.h"

#include <functional>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Clock.h"
#include "engine/Graphics.h"
#include "engine/Scheduler.h"

namespace engine {

Director::Director(Clock& clock, Scheduler& scheduler, ActionManager& actions, Trace& trace)
    : clock_(clock), scheduler_(scheduler), actions_(actions), overlays_(Node::create()), lastTime_(clock.seconds()),
      painter_(kDesignSize), trace_(trace) {
    overlays_->setContentSize(kDesignSize);
}

void Director::addOverlay(const LayerPtr& layer) { overlays_->addChild(layer); }

void Director::removeOverlay(const LayerPtr& layer) { overlays_->removeChild(layer.get()); }

void Director::setGraphics(Graphics* graphics) {
    graphics_ = graphics;
    // What the painter remembers of earlier frames says nothing about the pixels a new target
    // holds.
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
    // A second call before the swap overwrites the first, and a null scene is ignored, leaving a
    // waiting one in place.
    if (scene) pending_ = scene;
}

void Director::applyPendingScene() {
    if (!pending_) return;
    if (trace_.enabled())
        trace_.instant(Trace::Track::Main, "scene change", "scene",
                       {{"from", running_ ? running_->name() : std::string()}, {"to", pending_->name()}});
    // The old scene is released here, between events; whatever still wants it holds it.
    running_ = std::move(pending_);
    pending_ = nullptr;
    painter_.invalidateAll();
}

bool Director::tick() {
    const Trace::Micros start = trace_.enabled() ? Trace::now() : 0;
    applyPendingScene();
    if (arrivals_) arrivals_();
    double now = clock_.seconds();
    double dt = now - lastTime_;
    lastTime_ = now;
    scheduler_.update(now);
    // If the clock steps back, say from 5.0 to 4.5, dt is -0.5 and the actions are given 0
    // instead.
    actions_.update(dt < 0 ? 0 : dt, now);
    // A timer or action may have asked for another scene; swapping here lets this tick's frame
    // show it already.
    applyPendingScene();
    const std::uint64_t before = frames_;
    const bool drawn = drawFrame();
    // Only the updates that led to a frame: an idle loop leaves the timeline quiet.
    if (trace_.enabled() && frames_ != before)
        trace_.complete(Trace::Track::Main, "timers and actions", "update", start, lastPaintStart_,
                        {{"actions", actions_.runningCount()}});
    return drawn;
}

bool Director::drawFrame() {
    if (!graphics_ || !running_) return false;
    // Set before the painter is asked, so a frame can be owed even when nothing has changed.
    // Returning here leaves the painter's record of changes untouched for the next try.
    owed_ = !graphics_->readyToDraw();
    if (owed_) return false;
    const bool tracing = trace_.enabled();
    const Trace::Micros start = tracing ? Trace::now() : 0;
    if (!painter_.paint({running_.get(), overlays_.get()}, *graphics_)) return false;
    ++frames_;
    if (tracing) {
        const Trace::Micros end = Trace::now();
        double area = 0, moved = 0;
        for (const Rect& r : painter_.lastRegions()) area += r.area();
        for (const Rect& r : painter_.lastMoved()) moved += r.area();
        trace_.complete(Trace::Track::Main, "frame", "paint", start, end,
                        {{"repainted_points", static_cast<std::int64_t>(area)},
                         {"regions", painter_.lastRegions().size()},
                         {"moved_points", static_cast<std::int64_t>(moved)},
                         {"frame", frames_}});
        lastPaintStart_ = start;
        traceKeysShown(end, true);
    }
    return true;
}

void Director::traceKeysShown(Trace::Micros end, bool shown) {
    lastFrameKeyStart_ = pendingKeys_.empty() || !shown ? 0 : pendingKeys_.front().start;
    for (const PendingKey& key : pendingKeys_)
        trace_.complete(Trace::Track::Keys, std::string("key ") + keyName(key.key), "input", key.start, end,
                        {{"shown", shown ? 1 : 0}, {"frame", frames_}});
    pendingKeys_.clear();
}

// Walks depth first, a layer before its descendants and siblings in list order, which is the order
// the scene's layers get a key.
static void collectKeyLayers(const Node& node, std::vector<std::shared_ptr<Layer>>& out) {
    for (const auto& child : node.children()) {
        if (child->handlesKeys()) out.push_back(std::static_pointer_cast<Layer>(child)); // only a layer does
        collectKeyLayers(*child, out);
    }
}

void Director::dispatchKey(Key key) {
    const bool tracing = trace_.enabled();
    const Trace::Micros start = tracing ? Trace::now() : 0;
    // A key that no frame showed before the next one came did nothing on screen.
    if (tracing) traceKeysShown(start, false);
    // The destructor runs on each way out of dispatchKey, and the key joins pendingKeys_ only
    // after its handlers return, to be closed by the next drawn frame or the next key.
    struct TraceHandling {
        Director& director;
        Key key;
        Trace::Micros start;
        ~TraceHandling() {
            if (!director.trace_.enabled()) return;
            director.trace_.complete(Trace::Track::Main, "handle key", "input", start, Trace::now(),
                                     {{"key", keyName(key)}});
            director.pendingKeys_.push_back({key, start});
        }
    } handling{*this, key, start};
    // A key pressed after a replacement was asked for goes to the new scene.
    applyPendingScene();
    const auto& above = overlays_->children();
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        auto layer = std::dynamic_pointer_cast<Layer>(*it); // kept alive while it handles the key
        if (!layer || !layer->handlesKeys()) continue;
        layer->handleKey(key);
        return;
    }
    if (!running_) return;
    ScenePtr scene = running_; // keep it alive while its handlers run
    // Collected up front so that a handler may add or remove nodes without upsetting the walk; a
    // layer removed by an earlier handler still gets this key.
    std::vector<std::shared_ptr<Layer>> layers;
    collectKeyLayers(*scene, layers);
    for (auto& layer : layers) {
        if (pending_) break; // the scene is on its way out: later layers do not see the key
        layer->handleKey(key);
    }
}

} // namespace engine
