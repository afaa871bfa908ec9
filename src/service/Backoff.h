#pragma once

#include <cstdint>
#include <random>

namespace service {

// When to try again after a failure: capped exponential backoff with full jitter. The
// n-th wait (counting from 0) is a random point of (0, min(cap, base * 2^n)], so that
// boxes that failed together (a power cut, an outage of the service) come back spread
// out instead of in lockstep.
class Backoff {
public:
    Backoff(double baseSeconds, double capSeconds, std::uint64_t seed);

    // The wait before the next attempt, in seconds; each call counts one more failure.
    double next();
    // A success: the next failure starts from the base again.
    void reset() { failures_ = 0; }
    int failures() const { return failures_; }

    // The longest wait after `failures` earlier failures.
    double ceiling(int failures) const;

private:
    double base_;
    double cap_;
    int failures_ = 0;
    std::mt19937_64 random_;
};

} // namespace service
