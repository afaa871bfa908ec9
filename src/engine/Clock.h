#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace engine {

// The one source of time. Timers and actions read `seconds()` (since start, monotonic);
// caches and records read `epochSeconds()`; the on-screen clock reads `localTime()`.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() const = 0;
    virtual std::int64_t epochSeconds() const = 0;
    // Seconds since the epoch with their fraction: when the next minute begins.
    virtual double epochTime() const { return static_cast<double>(epochSeconds()); }
    virtual std::tm localTime() const;
};

class RealClock final : public Clock {
public:
    RealClock();
    double seconds() const override;
    std::int64_t epochSeconds() const override;
    double epochTime() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

// Advanced explicitly, so that every timing rule can be tested exactly and scripted runs
// repeat whatever the machine's speed. Time is kept in whole microseconds so that many
// small steps add up to exact sums.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t epochStart = 1715936700); // Friday 2024-05-17 09:05 UTC
    double seconds() const override { return static_cast<double>(micros_) / 1e6; }
    std::int64_t epochSeconds() const override { return epochStart_ + micros_ / 1000000; }
    double epochTime() const override {
        return static_cast<double>(epochStart_ + micros_ / 1000000) + static_cast<double>(micros_ % 1000000) / 1e6;
    }
    std::tm localTime() const override;

    void advance(double seconds);
    void setEpochStart(std::int64_t epoch) { epochStart_ = epoch; }
    // Local time is computed as UTC plus this offset, so tests do not depend on the machine's zone.
    void setUtcOffsetSeconds(long offset) { utcOffset_ = offset; }
    // Local time in the machine's own zone, summer time included, as a real clock shows it:
    // for scripted runs, whose screenshots should show the viewer's time.
    void useMachineZone() { machineZone_ = true; }

private:
    std::int64_t micros_ = 0;
    std::int64_t epochStart_;
    long utcOffset_ = 0;
    bool machineZone_ = false;
};

} // namespace engine
