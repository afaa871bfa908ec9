/*
 * Checks the retry waits: their growing upper bound, the reset, and how evenly separately seeded
 * instances spread.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "service/Backoff.h"

TEST(Backoff, WaitsGrowTwofoldUpToTheCapEachARandomPointOfItsInterval) {
    service::Backoff backoff(3, 60, 42);
    // Base 3 doubles with each failure: 3, 6, 12, 24, 48; the next would be 96 and is held at 60.
    const double ceilings[] = {3, 6, 12, 24, 48, 60, 60, 60};
    for (double ceiling : ceilings) {
        const double wait = backoff.next();
        EXPECT_GT(wait, 0);
        EXPECT_LE(wait, ceiling);
    }
    EXPECT_EQ(backoff.failures(), 8);
    EXPECT_DOUBLE_EQ(backoff.ceiling(1000), 60) << "no overflow however long the outage";
    backoff.reset();
    EXPECT_LE(backoff.next(), 3) << "a success starts the growth again";
}

// Full jitter: boxes that failed together spread over the whole interval instead of
// coming back in step.
TEST(Backoff, BoxesThatFailTogetherSpreadOverTheWholeInterval) {
    int early = 0, late = 0;
    for (std::uint64_t box = 0; box < 1000; ++box) {
        service::Backoff backoff(3, 60, box);
        backoff.next();
        backoff.next();
        const double third = backoff.next(); // within (0, 12]
        early += third <= 4;
        late += third > 8;
    }
    // Even draws put about 333 of the 1000 in each third of (0, 12]; 250 leaves room for chance.
    EXPECT_GT(early, 250);
    EXPECT_GT(late, 250);
}
