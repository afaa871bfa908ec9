/*
 * Keeps playback positions as text in one table of the store, checking them when they are read.
 */
#include "player/ResumePositions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/KeyValueStore.h"

namespace player {

std::optional<double> ResumePositions::find(const std::string& key) {
    const auto stored = store_.getIn(kTable, key);
    if (!stored) return std::nullopt;
    double seconds = 0;
    auto [end, ec] = std::from_chars(stored->data(), stored->data() + stored->size(), seconds);
    // The whole text has to be a number above zero, so "12x" or "0.000" is removed and counts as
    // none.
    if (ec == std::errc() && end == stored->data() + stored->size() && std::isfinite(seconds) && seconds > 0)
        return seconds;
    forget(key);
    return std::nullopt;
}

void ResumePositions::remember(const std::string& key, double seconds) {
    char text[32];
    // Milliseconds are enough: 83.25 is kept as "83.250".
    std::snprintf(text, sizeof text, "%.3f", seconds);
    store_.setIn(kTable, key, text);
}

void ResumePositions::forget(const std::string& key) { store_.removeIn(kTable, key); }

} // namespace player
