#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "CatalogService.h"
#include "HeadlessEngine.h"
#include "NotifySocket.h"
#include "PortalOptions.h"
#include "app/Portal.h"
#include "app/UiInbox.h"

namespace {

using namespace std::chrono_literals;

long count(const std::vector<std::string>& messages, const std::string& text) {
    return std::count(messages.begin(), messages.end(), text);
}

// systemd's side of a portal it started with Type=notify and WatchdogSec=: the socket it
// listens on and the watchdog's interval, for the portal built in this test.
struct ServiceManager {
    explicit ServiceManager(const std::string& dir) : socket(dir + "/notify") {
        ::setenv("NOTIFY_SOCKET", socket.path().c_str(), 1);
        ::setenv("WATCHDOG_USEC", "100000", 1); // pings every 50 ms
        ::setenv("WATCHDOG_PID", std::to_string(::getpid()).c_str(), 1);
    }
    ~ServiceManager() {
        for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"}) ::unsetenv(name);
    }
    testing_support::NotifySocket socket;
};

} // namespace

// The portal on the real clock, as a box runs it: ready only once its first frame is
// there, then pinging the watchdog while the main loop turns. When the loop hangs (a job
// from another thread that never returns, as a deadlock would), the pings stop, so that
// the service manager ends the portal; when it turns again, they come again.
TEST(ServiceManager, ReadyAfterTheFirstFrameAndPingsOnlyWhileTheMainLoopTurns) {
    testing_support::CatalogService catalogue;
    ServiceManager systemd(testing_support::temporaryDir("service-manager"));
    ASSERT_TRUE(systemd.socket.ok());
    Options o = testing_support::headlessPortalOptions(catalogue.server->baseUrl());
    o.virtualTime = false;
    Portal portal(o);
    portal.engine().log.setStderr(false);
    ASSERT_TRUE(portal.start());
    ASSERT_EQ(portal.engine().director.framesDrawn(), 1u) << "the logo shows as the portal starts";
    EXPECT_TRUE(systemd.socket.waiting().empty()) << "ready before the main loop turned";

    portal.runFor(0.5);
    ASSERT_GT(portal.engine().director.framesDrawn(), 0u);
    const auto turning = systemd.socket.waiting();
    ASSERT_FALSE(turning.empty());
    EXPECT_EQ(turning.front(), "READY=1");
    EXPECT_EQ(count(turning, "READY=1"), 1);
    EXPECT_GE(count(turning, "WATCHDOG=1"), 3) << "half a second of turning at one ping per 50 ms";

    std::vector<std::string> duringHang;
    portal.inbox().post([&] {
        systemd.socket.waiting();
        std::this_thread::sleep_for(500ms); // ten watchdog intervals
        duringHang = systemd.socket.waiting();
    });
    portal.runFor(0.2);
    EXPECT_EQ(count(duringHang, "WATCHDOG=1"), 0) << "something other than the main loop pings the watchdog";

    portal.runFor(0.3);
    EXPECT_GE(count(systemd.socket.waiting(), "WATCHDOG=1"), 2) << "the pings did not come back";
}
