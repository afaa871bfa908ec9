#include "SoakFaults.h"

namespace {

// Addresses a stretch's fault hits: every reply, every picture, or the replies of one
// kind of screen.
const std::vector<std::string> kPatterns = {
    "/api/*",
    "/img/*",
    "/api/android/recommend/index",
    "/api/android/lists/*",
    "/api/android/info/*",
    "/api/android/play",
    "/api/android/search/*",
    "/api/android/star/*",
    "/api/android/user/*",
};

// The catalogue's faults. Stalls and slow drips past the deadline hold the virtual clock up
// in real time, the network being drained between frames: a few uses each keep the run short.
const std::vector<std::string> kActions = {
    "status:500",
    "status:404",
    "drop",
    "truncate",
    "notjson",
    "wrongshape",
    "empty",
    "redirect",
    "badutf8",
    "longtitle:1048576",
    "manytiles:10000",
    "numbers:99999999999999999999",
    "numbers:-1",
    "numbers:0",
    "bigpicture",
    "stall:3000,times:3",
    "drip:3000,times:3",
    "drip:300,times:20",
};

} // namespace

std::string SoakFault::text() const {
    if (down) return "service down";
    if (actions.empty()) return "clean";
    return pattern + "=" + actions;
}

SoakFault SoakFaultPlan::next(int& keys) {
    keys = std::uniform_int_distribution<int>(longest_ / 5, longest_)(random_);
    if (std::uniform_real_distribution<double>(0, 1)(random_) >= faultShare_) return {};
    // One stretch in twenty of the faulty ones has the whole service down.
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, kActions.size() * 20 / 19)(random_);
    if (pick >= kActions.size()) return {.down = true};
    const std::size_t where = std::uniform_int_distribution<std::size_t>(0, kPatterns.size() - 1)(random_);
    return {.pattern = kPatterns[where], .actions = kActions[pick]};
}
