#pragma once

#include <memory>

namespace engine {

class Scheduler;
using TimerId = int;

// A repeating timer held by its owner: it stops when the owner cancels it or lets the
// handle go, so no owner has to remember to unschedule a bare id, and a timer can never
// call into an owner that has gone. A handle outliving its scheduler is harmless.
class [[nodiscard]] Timer {
public:
    Timer() = default;
    ~Timer() { cancel(); }
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void cancel();
    // Scheduled and not cancelled (a timer's own callback may cancel it).
    bool active() const;
    TimerId id() const { return id_; }

private:
    friend class Scheduler;
    Timer(std::weak_ptr<Scheduler*> scheduler, TimerId id) : scheduler_(std::move(scheduler)), id_(id) {}

    std::weak_ptr<Scheduler*> scheduler_;
    TimerId id_ = 0;
};

} // namespace engine
