#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "NotifySocket.h"
#include "TempDir.h"
#include "platform/ServiceNotifier.h"

namespace {

using namespace std::chrono_literals;
using Clock = platform::ServiceNotifier::Clock;

// The environment systemd gives a service, for one test.
class ServiceEnvironment {
public:
    ServiceEnvironment(const std::string& socket, const std::string& watchdogUsec, const std::string& watchdogPid) {
        ::setenv("NOTIFY_SOCKET", socket.c_str(), 1);
        set("WATCHDOG_USEC", watchdogUsec);
        set("WATCHDOG_PID", watchdogPid);
    }
    ~ServiceEnvironment() {
        for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"}) ::unsetenv(name);
    }

private:
    static void set(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
};

} // namespace

// Readiness once, the watchdog at half its interval, and stopping, as the service manager
// reads them from its socket.
TEST(ServiceNotifier, TellsReadinessOnceAndPingsAtHalfTheWatchdogInterval) {
    TempDir dir;
    testing_support::NotifySocket socket(dir.file("notify"));
    ASSERT_TRUE(socket.ok());
    ServiceEnvironment environment(socket.path(), "1000000", std::to_string(::getpid()));
    platform::ServiceNotifier notifier;
    EXPECT_EQ(notifier.pingInterval(), 500ms);

    notifier.ready();
    notifier.ready();
    const auto start = Clock::now();
    notifier.loopTurned(start);          // the first turn pings
    notifier.loopTurned(start + 200ms);  // too soon
    EXPECT_EQ(notifier.untilPing(start + 200ms), 300ms);
    notifier.loopTurned(start + 500ms);  // due
    notifier.loopTurned(start + 700ms);
    notifier.stopping();
    EXPECT_EQ(socket.waiting(), (std::vector<std::string>{"READY=1", "WATCHDOG=1", "WATCHDOG=1", "STOPPING=1"}));
}

// Started by hand, or with a watchdog that watches another process (systemd's
// WATCHDOG_PID names the service's main process), nothing is pinged and the main loop's
// sleep is not cut short for it.
TEST(ServiceNotifier, WithoutAWatchdogForThisProcessNothingIsPinged) {
    TempDir dir;
    testing_support::NotifySocket socket(dir.file("notify"));
    for (const std::string& pid : {std::to_string(::getppid()), std::string()}) {
        ServiceEnvironment environment(socket.path(), pid.empty() ? "" : "1000000", pid);
        platform::ServiceNotifier notifier;
        notifier.loopTurned();
        EXPECT_EQ(notifier.untilPing(), Clock::duration::max());
        notifier.ready();
    }
    EXPECT_EQ(socket.waiting(), (std::vector<std::string>{"READY=1", "READY=1"}));
    ::unsetenv("NOTIFY_SOCKET");
    platform::ServiceNotifier alone;
    alone.ready(); // no socket: nothing happens, nothing fails
    EXPECT_TRUE(alone.toldReady());
}
