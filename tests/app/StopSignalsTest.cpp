#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/StopSignals.h"

namespace {

using namespace std::chrono_literals;

// Runs `body` in a forked child and answers how the child ended: its exit status, or 128
// and the signal that ended it. Signal handling is the whole process's, so each case has a
// process of its own.
int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool waitUntil(const std::atomic<int>& value, int wanted) {
    for (int i = 0; i < 500 && value != wanted; ++i) std::this_thread::sleep_for(10ms);
    return value == wanted;
}

} // namespace

TEST(StopSignals, EachStopSignalReachesTheHandlerOffTheSignalsOwnContext) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(StopSignals::name(signal));
        EXPECT_EQ(inChild([signal] {
                      StopSignals signals;
                      std::atomic<int> seen{0};
                      std::thread::id on;
                      auto attached = signals.attach([&](int s) {
                          on = std::this_thread::get_id();
                          seen = s;
                      });
                      ::raise(signal);
                      if (!waitUntil(seen, signal)) return 1;
                      return on != std::this_thread::get_id() ? 0 : 2; // never inside the interrupted code
                  }),
                  0);
    }
}

// A stop asked for while the portal is still being built is kept for it.
TEST(StopSignals, ASignalBeforeAnyoneAttachesIsHandedOverOnAttaching) {
    EXPECT_EQ(inChild([] {
                  StopSignals signals;
                  ::raise(SIGTERM);
                  std::this_thread::sleep_for(50ms);
                  std::atomic<int> seen{0};
                  auto attached = signals.attach([&](int s) { seen = s; });
                  return seen == SIGTERM ? 0 : 1; // at once, within attach
              }),
              0);
}

// The first signal starts the orderly stop; a second one while that runs ends the process
// by that signal, at once.
TEST(StopSignals, ASecondSignalEndsTheProcessAtOnce) {
    EXPECT_EQ(inChild([] {
                  StopSignals signals;
                  std::atomic<int> seen{0};
                  auto attached = signals.attach([&](int s) { seen = s; });
                  ::raise(SIGINT);
                  if (!waitUntil(seen, SIGINT)) return 1;
                  ::raise(SIGINT);
                  std::this_thread::sleep_for(2s);
                  return 3; // still here: the second signal was swallowed
              }),
              128 + SIGINT);
}

// Once the object has gone, the signals do what they did before.
TEST(StopSignals, AfterwardsTheSignalsAreAsBefore) {
    EXPECT_EQ(inChild([] {
                  { StopSignals signals; }
                  ::raise(SIGTERM);
                  return 0;
              }),
              128 + SIGTERM);
}
