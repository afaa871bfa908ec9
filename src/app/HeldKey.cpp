/*
 * Repeats a held key through a timer: hold sets the first delay, its firing swaps in the steady
 * interval, and repeatOnce passes the key on until a release or the time limit clears it.
 */
#include "app/HeldKey.h"

#include "engine/Engine.h"

HeldKey::HeldKey(engine::Engine& engine, std::function<void(engine::Key)> repeat)
    : engine_(engine), repeat_(std::move(repeat)) {}

void HeldKey::hold(engine::Key key) {
    key_ = key;
    since_ = engine_.clock.seconds();
    timer_ = engine_.schedule(
        [this] {
            // From the first repeat on, at the faster rhythm.
            timer_ = engine_.schedule([this] { repeatOnce(); }, kRepeatInterval);
            // Called here as well, so repeats fall about 0.5, 0.6 and 0.7 s after the press
            // instead of starting at 0.6.
            repeatOnce();
        },
        kRepeatDelay);
}

bool HeldKey::release(engine::Key key) {
    // With no key held this comparison fails too, so a late key-up changes nothing.
    if (key_ != key) return false;
    releaseAny();
    return true;
}

void HeldKey::releaseAny() {
    key_.reset();
    timer_.cancel();
}

void HeldKey::repeatOnce() {
    if (!key_) return;
    if (engine_.clock.seconds() - since_ >= kMaxHold) {
        engine_.log.write(std::string("control: the ") + engine::keyName(*key_) + " key was let go after " +
                          std::to_string(static_cast<int>(kMaxHold)) + " s held without a key-up");
        releaseAny();
        return;
    }
    repeat_(*key_);
}
