#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

// Floating-point sums of frame times land a hair short of a tick; this much is "on time".
static constexpr double kEpsilon = 1e-6;

TimerId Scheduler::schedule(std::function<void()> callback, double interval, double now) {
    if (interval < 0) interval = 0;
    TimerId id = nextId_++;
    timers_.push_back({id, std::move(callback), interval, now + interval, true});
    return id;
}

void Scheduler::unschedule(TimerId id) {
    for (auto& t : timers_)
        if (t.id == id) t.alive = false;
}

bool Scheduler::isScheduled(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Entry& t) { return t.id == id && t.alive; });
}

void Scheduler::update(double now) {
    // Timers scheduled while this tick runs first fire at a later tick.
    std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!timers_[i].alive || timers_[i].due > now + kEpsilon) continue;
        if (timers_[i].interval <= 0) {
            timers_[i].due = now;
        } else {
            timers_[i].due += timers_[i].interval;
            // After a long stall, fire once and pick up the rhythm rather than fire a burst.
            if (timers_[i].due <= now + kEpsilon) {
                double behind = now - timers_[i].due;
                timers_[i].due += (static_cast<long long>(behind / timers_[i].interval) + 1) * timers_[i].interval;
            }
        }
        auto callback = timers_[i].callback; // the callback may unschedule its own timer
        callback();
    }
    std::erase_if(timers_, [](const Entry& t) { return !t.alive; });
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Entry& t) { return t.alive; }));
}

double Scheduler::nextDueAfter(double now) const {
    double best = -1;
    for (const auto& t : timers_)
        if (t.alive && t.due > now + kEpsilon && (best < 0 || t.due < best)) best = t.due;
    return best;
}

} // namespace engine
