#pragma once

#include <algorithm>
#include <climits>

// The last row or column covered by a place that starts at `start` and covers `span`
// cells. Computed wide, so that absurd places from outside give a defined answer.
constexpr int GridSpanEnd(int start, int span) {
    long long end = static_cast<long long>(start) + span - 1;
    return static_cast<int>(std::clamp<long long>(end, INT_MIN, INT_MAX));
}
