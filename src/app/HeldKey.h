#pragma once

#include <functional>
#include <optional>

#include "engine/Keys.h"
#include "engine/Timer.h"

namespace engine {
class Engine;
}

// A key held down on a remote from afar, repeating as a real remote's does: the caller
// presses it once when it goes down, then it repeats after kRepeatDelay, every
// kRepeatInterval, until it is let go. One key is held at a time, as a remote sends one
// code at a time. A key never let go (its key-up was lost with its client) is let go after
// kMaxHold, so that a vanished client cannot leave the screen scrolling for ever.
class HeldKey {
public:
    static constexpr double kRepeatDelay = 0.5;
    static constexpr double kRepeatInterval = 0.1;
    static constexpr double kMaxHold = 30;

    // `repeat` is called from a timer, inside a main-loop step: it must only hand the key
    // to the scene, not step the loop itself.
    HeldKey(engine::Engine& engine, std::function<void(engine::Key)> repeat);

    // Starts holding `key` (again), letting go of any other.
    void hold(engine::Key key);
    // Lets go of `key`; false when it was not the key held.
    bool release(engine::Key key);
    void releaseAny();
    std::optional<engine::Key> held() const { return key_; }

private:
    void repeatOnce();

    engine::Engine& engine_;
    std::function<void(engine::Key)> repeat_;
    std::optional<engine::Key> key_;
    double since_ = 0;
    engine::Timer timer_;
};
