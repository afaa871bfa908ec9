#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "MachineZone.h"
#include "PortalOptions.h"
#include "app/Portal.h"

namespace {
std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

// A scripted run's clock starts at the real time and shows it in the machine's zone, so its
// screenshots show the viewer's own time; it moves only as the script says.
TEST(VirtualTime, StartsAtTheRealTimeInTheMachinesZone) {
    testing_support::MachineZone zone("CST-8"); // UTC+8 all year
    const std::int64_t before = now();
    Portal portal(testing_support::headlessPortalOptions("http://127.0.0.1:9"));
    const std::int64_t after = now();
    ASSERT_NE(portal.manualClock(), nullptr);
    const std::int64_t start = portal.engine().clock.epochSeconds();
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);

    portal.manualClock()->advance(3600);
    const std::time_t at = static_cast<std::time_t>(portal.engine().clock.epochSeconds());
    EXPECT_EQ(at, start + 3600);
    std::tm utc{};
    gmtime_r(&at, &utc);
    const std::tm shown = portal.engine().clock.localTime();
    EXPECT_EQ(shown.tm_hour, (utc.tm_hour + 8) % 24);
    EXPECT_EQ(shown.tm_min, utc.tm_min);
}
