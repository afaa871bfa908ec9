/*
 * Times each rest from the last busy turn and calls the give-back once per rest.
 */
#include "app/MemoryAtRest.h"

std::chrono::milliseconds MemoryAtRest::turned(bool busy, Clock::time_point now) {
    using std::chrono::milliseconds;
    if (busy) {
        busySince_ = now;
        givenBack_ = false;
    }
    if (givenBack_) return milliseconds::max();
    const auto rested = now - busySince_;
    // Rounded up, so that the loop does not wake just short of the end.
    if (busy || rested < kRest) return std::chrono::ceil<milliseconds>(kRest - rested);
    givenBack_ = true;
    giveBack_();
    return milliseconds::max();
}
