#pragma once

#include <functional>
#include <vector>

namespace engine {

using TimerId = int;

// Repeating timers on the engine's clock. A timer first fires one interval after it was
// scheduled (interval 0: at the next tick) and then every interval. Timers may be
// scheduled and unscheduled from inside a timer's callback.
class Scheduler {
public:
    TimerId schedule(std::function<void()> callback, double interval, double now);
    void unschedule(TimerId id);
    void unscheduleAll() { timers_.clear(); }
    bool isScheduled(TimerId id) const;

    void update(double now);
    std::size_t count() const;
    // The earliest time after `now` at which a timer wants to fire; negative when none does.
    double nextDueAfter(double now) const;

private:
    struct Timer {
        TimerId id;
        std::function<void()> callback;
        double interval;
        double due;
        bool alive;
    };
    std::vector<Timer> timers_;
    TimerId nextId_ = 1;
};

} // namespace engine
