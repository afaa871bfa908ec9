// An idle portal sleeps: with nothing moving, nothing asked of the service and no key, the
// main loop is due only when the clock in the corner has a new minute to show.
#include <gtest/gtest.h>

#include <cmath>

#include "CatalogPortal.h"

namespace {

// Runs the idle portal for three virtual minutes, each time as long as the main loop would
// sleep, and returns how often it woke; each wake-up falls on a minute's start.
int wakeUpsOverThreeMinutes(CatalogPortal& h) {
    auto& clock = h.portal->engine().clock;
    const double end = clock.epochTime() + 180;
    int wakes = 0;
    while (clock.epochTime() < end && wakes < 1000) {
        const double wait = h.portal->secondsUntilDue();
        EXPECT_GT(wait, 0.5) << "woken again at once, after " << wakes << " wake-ups";
        h.portal->runFor(wait);
        ++wakes;
        EXPECT_NEAR(std::fmod(clock.epochTime() + 30, 60) - 30, 0, 1e-3) << "a wake-up between minutes";
    }
    return wakes;
}

} // namespace

TEST(IdleWakeUps, AnIdlePortalWakesOnlyAsEachMinuteBegins) {
    CatalogPortal h;
    h.startToHome();
    h.portal->runFor(5);
    h.portal->runUntilIdle();
    ASSERT_EQ(h.sceneName(), "HomeScene");
    EXPECT_LE(wakeUpsOverThreeMinutes(h), 4);

    // On a channel page with its grid of posters, too.
    h.press(engine::Key::Right);
    h.portal->runFor(1);
    h.portal->runUntilIdle();
    EXPECT_LE(wakeUpsOverThreeMinutes(h), 4);
}
