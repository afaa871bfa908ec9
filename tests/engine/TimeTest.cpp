#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "MachineZone.h"

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/VirtualTime.h"

using namespace engine;

namespace {
struct Timed {
    ManualClock clock;
    Engine engine{clock};
    // Frames of 1/60 s, as the portal's main loop runs on virtual time.
    void run(double seconds) { runVirtual(engine, clock, seconds, 1.0 / 60, [] {}); }
};
} // namespace

TEST(Scheduler, RepeatingTimerFiresOnEachIntervalAndZeroMeansNextTick) {
    Timed t;
    std::vector<double> fired;
    Timer every3 = t.engine.schedule([&] { fired.push_back(t.clock.seconds()); }, 3);
    int zero = 0;
    Timer everyTick = t.engine.schedule([&] { ++zero; }, 0);
    t.run(9.5);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[0], 3, 1e-6);
    EXPECT_NEAR(fired[1], 6, 1e-6);
    EXPECT_NEAR(fired[2], 9, 1e-6);
    EXPECT_GE(zero, 570); // every frame
}

TEST(Scheduler, CancellingInsideCallbacksIsSafe) {
    Timed t;
    int self = 0, other = 0, late = 0;
    Timer selfTimer, otherTimer, lateTimer;
    selfTimer = t.engine.schedule(
        [&] {
            ++self;
            selfTimer.cancel(); // one-shot, like the loading scene's start timer
            otherTimer.cancel(); // and it stops a timer due in the same tick
            lateTimer = t.engine.schedule([&] { ++late; }, 0); // scheduled now, fires next tick
        },
        1);
    otherTimer = t.engine.schedule([&] { ++other; }, 1);
    t.run(1.0);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(late, 0);
    t.run(1.0 / 60);
    EXPECT_EQ(late, 1);
    t.run(3);
    EXPECT_EQ(self, 1);
    EXPECT_FALSE(selfTimer.active());
    EXPECT_TRUE(lateTimer.active());
}

TEST(Scheduler, ATimerStopsWithItsHandle) {
    Timed t;
    int dropped = 0, replaced = 0, moved = 0;
    {
        Timer gone = t.engine.schedule([&] { ++dropped; }, 1);
    }
    Timer slot = t.engine.schedule([&] { ++replaced; }, 1);
    slot = t.engine.schedule([&] { ++moved; }, 1); // the timer it held stops
    Timer kept = std::move(slot); // a moved handle keeps its timer running
    t.run(2.5);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(moved, 2);
    EXPECT_FALSE(slot.active());
    EXPECT_TRUE(kept.active());
    EXPECT_EQ(t.engine.scheduler.count(), 1u);
}

TEST(Scheduler, AHandleOutlivingItsSchedulerDoesNothing) {
    Timer survivor;
    {
        Timed t;
        survivor = t.engine.schedule([] {}, 1);
        EXPECT_TRUE(survivor.active());
    }
    EXPECT_FALSE(survivor.active());
    survivor.cancel();
}

TEST(Actions, SequenceOfFadeDelayAndCallKeepsExactTimes) {
    Timed t;
    auto box = Node::create();
    double calledAt = -1;
    t.engine.runAction(box, Sequence({FadeIn(0.01), DelayTime(1.8), CallFunc([&] {
                                          calledAt = t.clock.seconds();
                                          t.engine.runAction(box, FadeOut(1.3));
                                      })}));
    t.run(1.8);
    EXPECT_EQ(box->opacity(), 255);
    EXPECT_LT(calledAt, 0);
    t.run(0.05);
    EXPECT_NEAR(calledAt, 1.8167, 0.02);
    t.run(0.65);
    EXPECT_GT(box->opacity(), 0);
    EXPECT_LT(box->opacity(), 255);
    t.run(0.7);
    EXPECT_EQ(box->opacity(), 0);
    EXPECT_EQ(t.engine.actions.runningCount(), 0u);
}

TEST(Actions, MoveToEndsAtItsTargetAndLaterMovesWin) {
    Timed t;
    auto node = Node::create();
    t.engine.runAction(node, MoveTo(0.1, {0, 400}));
    t.run(0.05);
    EXPECT_GT(node->position().y, 0);
    EXPECT_LT(node->position().y, 400);
    t.engine.runAction(node, MoveTo(0.1, {0, 0})); // overlapping move to an absolute place
    t.run(0.2);
    EXPECT_EQ(node->position(), (Vec2{0, 0}));
}

// A main loop that slept (nothing moved, no timer due) ticks again long after its last
// tick. An action started in between, say the glide of a scroll, runs from when it
// started: it does not jump to its end in its first frame.
TEST(Actions, AnActionStartedWhileTheLoopSleptRunsFromItsStart) {
    Timed t;
    auto node = Node::create();
    t.engine.director.tick();
    t.clock.advance(0.5); // asleep
    t.engine.runAction(node, MoveTo(0.1, {0, 400}));
    t.clock.advance(0.025);
    t.engine.director.tick();
    EXPECT_NEAR(node->position().y, 100, 0.5);
    t.clock.advance(0.025);
    t.engine.director.tick();
    EXPECT_NEAR(node->position().y, 200, 0.5);
    t.run(0.1);
    EXPECT_EQ(node->position(), (Vec2{0, 400}));
}

TEST(Actions, RepeatForeverRunsUntilStoppedAndDiesWithItsNode) {
    Timed t;
    auto node = Node::create();
    int calls = 0;
    t.engine.runAction(node, RepeatForever(Sequence({DelayTime(0.1), CallFunc([&] { ++calls; })})));
    t.run(1.0);
    EXPECT_NEAR(calls, 10, 1);
    t.engine.stopAllActions(*node);
    int before = calls;
    t.run(0.5);
    EXPECT_EQ(calls, before);

    auto doomed = Node::create();
    t.engine.runAction(doomed, RepeatForever(Sequence({DelayTime(0.1), CallFunc([&] { ++calls; })})));
    doomed.reset();
    before = calls;
    t.run(0.5);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(t.engine.actions.runningCount(), 0u);
}

TEST(Director, ReplacingTheSceneTakesEffectBetweenEvents) {
    Timed t;
    auto first = Scene::create("First"), second = Scene::create("Second");
    t.engine.director.runWithScene(first);
    auto layer = Layer::create();
    std::string seenDuring;
    layer->setKeyboardEnabled(true);
    layer->setKeyHandler([&](Key) {
        t.engine.director.replaceScene(second);
        seenDuring = t.engine.director.runningScene()->name();
    });
    first->addChild(layer);
    std::weak_ptr<Scene> firstAlive = first;
    first.reset();
    layer.reset();
    t.engine.director.dispatchKey(Key::Enter);
    EXPECT_EQ(seenDuring, "First"); // the handler still ran in its own scene
    t.engine.director.tick();
    EXPECT_EQ(t.engine.director.runningScene()->name(), "Second");
    EXPECT_TRUE(firstAlive.expired());
}

// Tests keep UTC plus an explicit offset whatever the machine's zone; scripted runs follow
// the machine's zone, summer time included.
TEST(ManualClock, LocalTimeIsUtcPlusItsOffsetOrTheMachinesZone) {
    testing_support::MachineZone zone("EST5EDT,M3.2.0,M11.1.0"); // New York's rules: UTC-4 in May, UTC-5 in December
    struct Case {
        std::int64_t epoch;
        long offset;
        bool machineZone;
        int hour, minute, day;
    } cases[] = {
        {1715936700, 0, false, 9, 5, 17},      // Friday 17 May 2024, 09:05 UTC
        {1715936700, 8 * 3600, false, 17, 5, 17},
        {1715936700, 0, true, 5, 5, 17},       // summer time
        {1734422700, 0, true, 3, 5, 17},       // Tuesday 17 December 2024, 08:05 UTC
        {1715913000, 0, true, 22, 30, 16},     // 02:30 UTC is still the day before
    };
    for (const auto& c : cases) {
        ManualClock clock(c.epoch);
        clock.setUtcOffsetSeconds(c.offset);
        if (c.machineZone) clock.useMachineZone();
        std::tm t = clock.localTime();
        EXPECT_EQ(t.tm_hour, c.hour) << c.epoch;
        EXPECT_EQ(t.tm_min, c.minute) << c.epoch;
        EXPECT_EQ(t.tm_mday, c.day) << c.epoch;
    }
}
