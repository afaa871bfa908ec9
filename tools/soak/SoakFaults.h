#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// What the demo catalogue does wrong for a stretch of the soak: a fault on some of its
// addresses, the whole service down, or nothing.
struct SoakFault {
    std::string pattern = {};  // the addresses it hits; empty with `down` or for a clean stretch
    std::string actions = {};  // the catalogue's fault actions
    bool down = false;    // the service is stopped for the stretch
    std::string text() const;
    bool clean() const { return !down && actions.empty(); }
};

// Stretches of keys alternate at random between a clean service and one fault; `faultShare`
// is the share of stretches with a fault, `longest` the keys of the longest stretch.
class SoakFaultPlan {
public:
    SoakFaultPlan(std::uint64_t seed, double faultShare, int longest)
        : random_(seed), faultShare_(faultShare), longest_(longest) {}

    // The next stretch: its fault and how many keys it lasts.
    SoakFault next(int& keys);

private:
    std::mt19937_64 random_;
    double faultShare_;
    int longest_;
};
