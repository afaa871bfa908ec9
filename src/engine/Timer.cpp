/*
 * Ties a scheduled timer to a movable handle. The weak pointer tells whether the scheduler still
 * exists, and id 0 means the handle holds nothing, so a moved-from or cancelled handle does
 * nothing when destroyed.
 */
#include "engine/Timer.h"

#include <utility>

#include "engine/Scheduler.h"

namespace engine {

Timer::Timer(Timer&& other) noexcept
    : scheduler_(std::move(other.scheduler_)), id_(std::exchange(other.id_, 0)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // The timer held so far must be stopped before its id is overwritten.
        cancel();
        scheduler_ = std::move(other.scheduler_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Timer::cancel() {
    if (id_ == 0) return;
    if (auto scheduler = scheduler_.lock()) (*scheduler)->unschedule(id_);
    scheduler_.reset();
    id_ = 0;
}

bool Timer::active() const {
    auto scheduler = scheduler_.lock();
    return id_ != 0 && scheduler && (*scheduler)->isScheduled(id_);
}

} // namespace engine
