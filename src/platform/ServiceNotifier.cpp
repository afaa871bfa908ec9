/*
 * Sends state messages to systemd and paces the watchdog pings: loopTurned() and untilPing() both
 * reckon from the last ping, so a loop that sleeps no longer than untilPing() says wakes when the
 * next is due.
 */
#include "platform/ServiceNotifier.h"

#include <systemd/sd-daemon.h>

#include <cstdint>

namespace platform {

ServiceNotifier::ServiceNotifier() {
    // Zero when there is no watchdog, or when it watches another process (WATCHDOG_PID).
    std::uint64_t usec = 0;
    // An interval of 30 s gives a ping every 15 s, which leaves room for a late turn.
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0)
        pingInterval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(usec / 2));
}

void ServiceNotifier::ready() {
    if (ready_) return;
    ready_ = true;
    sd_notify(0, "READY=1");
}

void ServiceNotifier::stopping() { sd_notify(0, "STOPPING=1"); }

void ServiceNotifier::loopTurned(Clock::time_point now) {
    if (pingInterval_ == Clock::duration::zero() || now - lastPing_ < pingInterval_) return;
    lastPing_ = now;
    sd_notify(0, "WATCHDOG=1");
}

ServiceNotifier::Clock::duration ServiceNotifier::untilPing(Clock::time_point now) const {
    if (pingInterval_ == Clock::duration::zero()) return Clock::duration::max();
    const auto due = lastPing_ + pingInterval_;
    return due > now ? due - now : Clock::duration::zero();
}

} // namespace platform
