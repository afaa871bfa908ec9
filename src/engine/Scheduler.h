#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Timer.h"

namespace engine {

// Repeating timers on the engine's clock. A timer first fires one interval after it was
// scheduled (interval 0: at the next tick) and then every interval. Timers may be
// scheduled and unscheduled from inside a timer's callback.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    TimerId schedule(std::function<void()> callback, double interval, double now);
    // The same timer, held by the returned handle.
    Timer start(std::function<void()> callback, double interval, double now) {
        return Timer(anchor_, schedule(std::move(callback), interval, now));
    }
    void unschedule(TimerId id);
    void unscheduleAll() { timers_.clear(); }
    bool isScheduled(TimerId id) const;

    void update(double now);
    std::size_t count() const;
    // The earliest time after `now` at which a timer wants to fire; negative when none does.
    double nextDueAfter(double now) const;

private:
    struct Entry {
        TimerId id;
        std::function<void()> callback;
        double interval;
        double due;
        bool alive;
    };
    std::vector<Entry> timers_;
    TimerId nextId_ = 1;
    // What handles hold weakly, so that a handle outliving the scheduler does nothing.
    std::shared_ptr<Scheduler*> anchor_ = std::make_shared<Scheduler*>(this);
};

} // namespace engine
