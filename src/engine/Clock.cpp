/*
 * Reads time from the machine's clocks or from a microsecond count moved by hand, and turns epoch
 * seconds into calendar fields.
 */
#include "engine/Clock.h"

#include <cmath>

namespace engine {

std::tm Clock::localTime() const {
    std::time_t t = static_cast<std::time_t>(epochSeconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::int64_t RealClock::epochSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double RealClock::epochTime() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(std::int64_t epochStart) : epochStart_(epochStart) {}

void ManualClock::advance(double seconds) {
    // Rounds to the nearest microsecond, so 0.0166667 adds 16667. Zero, negative and NaN steps add
    // nothing, so seconds() cannot run backwards.
    if (seconds > 0) micros_ += static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

std::tm ManualClock::localTime() const {
    if (machineZone_) return Clock::localTime();
    // Adding the offset first makes the UTC fields read as local ones: 09:05 UTC with 7200 gives
    // 11:05.
    std::time_t t = static_cast<std::time_t>(epochSeconds() + utcOffset_);
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

} // namespace engine
