#pragma once

#include <chrono>

namespace platform {

// Tells the service manager that started the program (systemd, through NOTIFY_SOCKET) how
// it is doing: ready once its first frame is shown, alive while its main loop turns, and
// stopping. Started any other way, every call does nothing.
//
// The watchdog is pinged only from the main loop, never from a thread of its own: a loop
// that hangs stops the pings, and the service manager ends the program and starts it again.
class ServiceNotifier {
public:
    using Clock = std::chrono::steady_clock;

    // Reads the watchdog's interval (WATCHDOG_USEC) once.
    ServiceNotifier();

    // READY=1, the first time only.
    void ready();
    bool toldReady() const { return ready_; }
    // STOPPING=1.
    void stopping();
    // The main loop turned: pings the watchdog once half its interval has passed since the
    // last ping.
    void loopTurned(Clock::time_point now = Clock::now());
    // How long the main loop may sleep before it must turn again for the watchdog;
    // Clock::duration::max() without a watchdog.
    Clock::duration untilPing(Clock::time_point now = Clock::now()) const;

    // Half the watchdog's interval; zero without a watchdog.
    Clock::duration pingInterval() const { return pingInterval_; }

private:
    Clock::duration pingInterval_{};
    Clock::time_point lastPing_{};
    bool ready_ = false;
};

} // namespace platform
