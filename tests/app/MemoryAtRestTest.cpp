#include "app/MemoryAtRest.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Clock = MemoryAtRest::Clock;

// Spare memory goes back once per rest, only after the whole rest and never while busy; the
// loop is told how long it may sleep so that it turns again when the rest is over.
TEST(MemoryAtRest, GivesBackOnceEachRestAfterTheWholeRest) {
    int given = 0;
    MemoryAtRest rest([&] { ++given; });
    const Clock::time_point t0{};
    EXPECT_EQ(rest.turned(false, t0), std::chrono::milliseconds::max()) << "never busy: nothing to give back";
    EXPECT_EQ(rest.turned(true, t0 + 1s), MemoryAtRest::kRest);
    EXPECT_EQ(rest.turned(false, t0 + 1s + 500ms), 1500ms);
    EXPECT_EQ(rest.turned(true, t0 + 2s), MemoryAtRest::kRest) << "busy again: the rest starts anew";
    EXPECT_EQ(rest.turned(false, t0 + 3s + 999ms), 1ms);
    EXPECT_EQ(given, 0);
    EXPECT_EQ(rest.turned(false, t0 + 4s), std::chrono::milliseconds::max());
    EXPECT_EQ(given, 1);
    EXPECT_EQ(rest.turned(false, t0 + 60s), std::chrono::milliseconds::max());
    EXPECT_EQ(given, 1) << "once a rest";
    rest.turned(true, t0 + 61s);
    rest.turned(false, t0 + 63s + 1us);
    EXPECT_EQ(given, 2);
}
