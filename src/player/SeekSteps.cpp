#include "player/SeekSteps.h"

namespace player {

double SeekSteps::step(bool forward, double now) {
    if (!running_ || forward != forward_ || now - last_ > kRepeatGap || now < last_) {
        running_ = true;
        forward_ = forward;
        since_ = now;
    }
    last_ = now;
    const double held = now - since_;
    const double size = held >= 5 ? kLong : held >= 2 ? kHeld : kFirst;
    return forward ? size : -size;
}

} // namespace player
