#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Node;

// A change of a node over time. `step` advances by dt seconds and returns the time it did
// not use once it has finished, so that a sequence hands the rest of a frame to its next
// action and timings add up exactly.
class Action {
public:
    virtual ~Action() = default;
    virtual void start(Node& target);
    // Returns the unused part of dt when finished, or a negative number while running.
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    virtual double duration() const { return 0; }

protected:
    Node* target_ = nullptr;
};

using ActionPtr = std::shared_ptr<Action>;

class IntervalAction : public Action {
public:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    void start(Node& target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return duration_; }

protected:
    // t runs from 0 to 1.
    virtual void update(double t) = 0;

private:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

ActionPtr MoveTo(double duration, Vec2 to);
ActionPtr FadeIn(double duration);
ActionPtr FadeOut(double duration);
ActionPtr DelayTime(double duration);
ActionPtr CallFunc(std::function<void()> fn);
ActionPtr Sequence(std::vector<ActionPtr> actions);
ActionPtr RepeatForever(ActionPtr action);

// A frame animation of a sprite: each frame a picture (and a region of it) shown for
// `delayPerFrame` seconds.
struct AnimationFrame {
    std::string image;
    Rect rect; // empty: the whole picture
};
ActionPtr Animate(std::vector<AnimationFrame> frames, double delayPerFrame);

} // namespace engine
