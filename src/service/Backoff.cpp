#include "service/Backoff.h"

#include <algorithm>
#include <cmath>

namespace service {

Backoff::Backoff(double baseSeconds, double capSeconds, std::uint64_t seed)
    : base_(baseSeconds), cap_(std::max(baseSeconds, capSeconds)), random_(seed) {}

double Backoff::ceiling(int failures) const {
    // 2^n overflows nothing here: past the cap the doubling stops mattering.
    const int doublings = std::clamp(failures, 0, 62);
    return std::min(cap_, base_ * std::ldexp(1.0, doublings));
}

double Backoff::next() {
    const double top = ceiling(failures_);
    ++failures_;
    // [0, top) turned into (0, top]: a wait of exactly 0 would retry within the failure.
    std::uniform_real_distribution<double> point(0.0, top);
    return top - point(random_);
}

} // namespace service
