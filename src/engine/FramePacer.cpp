/*
 * Tells the loop how long it may wait: zero once the frame is overdue, one frame at most.
 */
#include "engine/FramePacer.h"

#include <algorithm>

namespace engine {

double FramePacer::untilDue(double now) const {
    if (!ticked_) return 0;
    return std::clamp(last_ + frame_ - now, 0.0, frame_);
}

} // namespace engine
