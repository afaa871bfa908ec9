/*
 * Changes nodes over time, in steps whose leftover time is passed on. `start` binds an action to
 * its node and resets its progress, and must come before `step`. Interval actions turn elapsed
 * time into a fraction and give it to `update`, while the sequence and the repeat step inner
 * actions and feed them the time the previous one left. Progress and target live in the action
 * object itself, so one object cannot drive two nodes at once. The functions at the end are the
 * way to create these classes, which are local to this code.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

// Kept as a bare pointer, so the node must be alive at each later step. `ActionManager` ensures
// this by locking its weak reference before it steps.
void Action::start(Node& target) { target_ = &target; }

void IntervalAction::start(Node& target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

// With a duration of 0.5, two steps of 0.3 return first -1, then about 0.1 after a final
// `update(1)`. Once finished, the action hands back the whole of dt until it is started again.
double IntervalAction::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // The tolerance ends an action whose summed steps fall just short of the duration through
    // rounding. A zero duration ends here too, before the division below.
    if (duration_ <= 0 || elapsed_ >= duration_ - 1e-9) {
        update(1);
        done_ = true;
        // Within the tolerance the difference can be slightly negative, which a caller would read
        // as still running; hence the floor at 0.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return -1;
}

namespace {

class MoveToAction : public IntervalAction {
public:
    MoveToAction(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    void start(Node& target) override {
        IntervalAction::start(target);
        // Read at start rather than at construction, so a move later in a sequence sets out from
        // where the earlier ones left the node.
        from_ = target.position();
        whole_ = isWhole(from_) && isWhole(to_);
    }

protected:
    void update(double t) override {
        // The last step lands exactly on the target, whatever the rounding on the way.
        if (t >= 1) {
            target_->setPosition(to_);
            return;
        }
        double x = (to_.x - from_.x) * t, y = (to_.y - from_.y) * t;
        // A move from whole points to whole points stays on whole points, every node of a
        // glide the same step from where it began: the frame then moves their pixels rather
        // than drawing them again (FramePainter).
        if (whole_) {
            // The offset is rounded, not the position: at t 0.5, nodes going from 0 to 5 and from
            // 100 to 105 both shift by 3 and keep their distance.
            x = std::round(x);
            y = std::round(y);
        }
        target_->setPosition(Vec2{static_cast<float>(from_.x + x), static_cast<float>(from_.y + y)});
    }

private:
    static bool isWhole(Vec2 p) { return p.x == std::floor(p.x) && p.y == std::floor(p.y); }
    Vec2 from_, to_;
    bool whole_ = false;
};

class FadeToAction : public IntervalAction {
public:
    FadeToAction(double d, int to, int from = -1) : IntervalAction(d), to_(to), fixedFrom_(from) {}
    void start(Node& target) override {
        IntervalAction::start(target);
        // A negative `fixedFrom_` means the opacity the node has at start. `FadeIn` on a node
        // already at 255 therefore shows no change.
        from_ = fixedFrom_ >= 0 ? fixedFrom_ : target.opacity();
    }

protected:
    void update(double t) override {
        target_->setOpacity(static_cast<std::uint8_t>(std::lround(from_ + (to_ - from_) * t)));
    }

private:
    int to_, fixedFrom_, from_ = 0;
};

class DelayAction : public IntervalAction {
public:
    using IntervalAction::IntervalAction;

protected:
    void update(double) override {}
};

class CallAction : public Action {
public:
    explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    void start(Node& target) override {
        Action::start(target);
        done_ = false;
    }
    double step(double dt) override {
        if (!done_) {
            // Marked done before the call, so that code run by the callback already sees this
            // action as finished.
            done_ = true;
            if (fn_) fn_();
        }
        // A call takes no time, so a sequence goes on to its next action within the same frame.
        return dt;
    }
    bool isDone() const override { return done_; }

private:
    std::function<void()> fn_;
    bool done_ = false;
};

class SequenceAction : public Action {
public:
    explicit SequenceAction(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
        // Null entries are dropped here because the methods below dereference each action
        // unchecked.
        std::erase(actions_, nullptr);
    }
    void start(Node& target) override {
        Action::start(target);
        index_ = 0;
        if (!actions_.empty()) actions_[0]->start(target);
    }
    double step(double dt) override {
        // A delay of 0.2 followed by a move, stepped by 0.25: the delay returns 0.05, the move is
        // started and advances by that 0.05 in the same pass. An empty sequence returns dt
        // untouched.
        while (index_ < actions_.size()) {
            double rest = actions_[index_]->step(dt);
            if (rest < 0) return -1;
            dt = rest;
            if (++index_ < actions_.size()) actions_[index_]->start(*target_);
        }
        return dt;
    }
    bool isDone() const override { return index_ >= actions_.size(); }
    double duration() const override {
        double d = 0;
        for (auto& a : actions_) d += a->duration();
        return d;
    }

private:
    std::vector<ActionPtr> actions_;
    std::size_t index_ = 0;
};

class RepeatForeverAction : public Action {
public:
    explicit RepeatForeverAction(ActionPtr inner) : inner_(std::move(inner)) {}
    void start(Node& target) override {
        Action::start(target);
        if (inner_) inner_->start(target);
    }
    double step(double dt) override {
        if (!inner_) return -1;
        // A few rounds per frame at most: an inner action without duration would spin.
        for (int rounds = 0; rounds < 64; ++rounds) {
            double rest = inner_->step(dt);
            if (rest < 0) return -1;
            inner_->start(*target_);
            // Checked after the restart: an inner action without duration, such as a lone
            // `CallFunc`, runs once per step. For others, time still left after 64 rounds is
            // dropped.
            if (inner_->duration() <= 0) return -1;
            // The next round begins now, even with no time left: it shows its first state.
            dt = rest;
        }
        return -1;
    }
    bool isDone() const override { return false; }

private:
    ActionPtr inner_;
};

class AnimateAction : public IntervalAction {
public:
    AnimateAction(std::vector<AnimationFrame> frames, double delay)
        : IntervalAction(delay * static_cast<double>(frames.size())), frames_(std::move(frames)) {}

protected:
    void update(double t) override {
        auto* sprite = dynamic_cast<Sprite*>(target_);
        if (!sprite || frames_.empty()) return;
        // With four frames, t 0.6 gives index 2; at t 1 the product is 4 and the minimum holds it
        // at 3, the last frame.
        auto n = frames_.size();
        // A frame starts exactly on its boundary, whatever the rounding of t.
        auto i = std::min(n - 1, static_cast<std::size_t>(t * static_cast<double>(n) + 1e-9));
        if (i == shown_) return;
        // Noted before the texture is fetched, so a picture that gives none is not asked for again
        // while its frame lasts.
        shown_ = i;
        const AnimationFrame& f = frames_[i];
        auto texture = sprite->textures().get(f.image);
        Rect rect = f.rect;
        if (texture && rect.empty()) rect = {0, 0, float(texture->width()), float(texture->height())};
        sprite->setTexture(f.image, texture, texture ? rect : Rect{});
    }
    void start(Node& target) override {
        IntervalAction::start(target);
        // This value matches no frame index, so the first update after each start sets its
        // picture, even if the last round ended on the same frame.
        shown_ = static_cast<std::size_t>(-1);
    }

private:
    std::vector<AnimationFrame> frames_;
    std::size_t shown_ = static_cast<std::size_t>(-1);
};

} // namespace

ActionPtr MoveTo(double duration, Vec2 to) { return std::make_shared<MoveToAction>(duration, to); }
ActionPtr FadeIn(double duration) { return std::make_shared<FadeToAction>(duration, 255); }
ActionPtr FadeOut(double duration) { return std::make_shared<FadeToAction>(duration, 0); }
ActionPtr DelayTime(double duration) { return std::make_shared<DelayAction>(duration); }
ActionPtr CallFunc(std::function<void()> fn) { return std::make_shared<CallAction>(std::move(fn)); }
ActionPtr Sequence(std::vector<ActionPtr> actions) { return std::make_shared<SequenceAction>(std::move(actions)); }
ActionPtr RepeatForever(ActionPtr action) { return std::make_shared<RepeatForeverAction>(std::move(action)); }
ActionPtr Animate(std::vector<AnimationFrame> frames, double delayPerFrame) {
    return std::make_shared<AnimateAction>(std::move(frames), delayPerFrame);
}

} // namespace engine
