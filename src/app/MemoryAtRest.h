#pragma once

#include <chrono>
#include <functional>

// A box's memory is scarce and the portal rests most of the time: once it has rested a
// while (no key, nothing under way), what it keeps only to be quick when busy (pictures
// kept for a quick return, spare heap, pixel memory for pictures to come) goes back to the
// system. Not sooner: between keys a few hundred milliseconds apart, giving it back would
// only cost it again.
class MemoryAtRest {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRest{2000};

    explicit MemoryAtRest(std::function<void()> giveBack) : giveBack_(std::move(giveBack)) {}

    // At each turn of the main loop: whether the portal was busy in it. Returns how long the
    // loop may sleep before it must turn again to give the memory back; max() when it need not.
    std::chrono::milliseconds turned(bool busy, Clock::time_point now);

private:
    std::function<void()> giveBack_;
    Clock::time_point busySince_{};
    bool givenBack_ = true; // nothing to give back before the portal has been busy
};
