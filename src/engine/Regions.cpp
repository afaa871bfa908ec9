/*
 * Keeps sets of rectangles free of overlap. Both adding functions look for a region the new
 * rectangle hits, cut the rectangle around it with subtract and add the pieces again, because a
 * piece may still hit another region. One of them may instead fold the two into their bounding
 * box, covering more area with fewer regions. Joining neighbours works on such a set and starts
 * over after each join.
 */
#include "engine/Regions.h"

#include <algorithm>
#include <cmath>

namespace engine::regions {

// Two regions whose bounding box is at most this much larger than what they cover.
constexpr float kMergeSlack = 1.25f;

Rect outward(const Rect& r) {
    if (r.empty()) return {};
    float l = std::floor(r.x) - 1, b = std::floor(r.y) - 1;
    float rt = std::ceil(r.right()) + 1, t = std::ceil(r.top()) + 1;
    return {l, b, rt - l, t - b};
}

Rect surelyCovered(const Rect& r) {
    if (r.empty()) return {};
    // Far more than a float sum of a screen's coordinates can be off by.
    constexpr float kRounding = 1.0f / 64;
    // Pixel n has its centre at n + 0.5. A first edge at 10.4 starts at pixel 10, one at 10.5 at
    // pixel 11, as a centre on the edge does not count; an end edge at 10.5 stops before pixel 10.
    auto first = [](float edge) { return std::ceil(edge - 0.5f + kRounding); };
    auto end = [](float edge) { return std::ceil(edge - 0.5f - kRounding); };
    const float l = first(r.x), b = first(r.y), rt = end(r.right()), t = end(r.top());
    if (rt <= l || t <= b) return {};
    return {l, b, rt - l, t - b};
}

Rect moved(const Rect& r, Offset by) {
    if (r.empty()) return {};
    return {r.x + static_cast<float>(by.x), r.y + static_cast<float>(by.y), r.w, r.h};
}

void subtract(const Rect& r, const Rect& hole, std::vector<Rect>& out) {
    Rect i = r.intersection(hole);
    if (i.empty()) {
        out.push_back(r);
        return;
    }
    // The bands take the full width and the side pieces only the overlap's height, so no two
    // pieces overlap.
    if (i.y > r.y) out.push_back({r.x, r.y, r.w, i.y - r.y});
    if (i.top() < r.top()) out.push_back({r.x, i.top(), r.w, r.top() - i.top()});
    if (i.x > r.x) out.push_back({r.x, i.y, i.x - r.x, i.h});
    if (i.right() < r.right()) out.push_back({i.right(), i.y, r.right() - i.right(), i.h});
}

// Two tiles of different shapes (a focus move between them) must not repaint and present
// the whole box around both.
void add(std::vector<Rect>& set, Rect r) {
    if (r.empty()) return;
    for (;;) {
        auto it = std::find_if(set.begin(), set.end(), [&](const Rect& o) { return o.intersects(r); });
        if (it == set.end()) {
            set.push_back(r);
            return;
        }
        Rect box = r.united(*it);
        float covered = r.area() + it->area() - r.intersection(*it).area();
        // Two 10 by 10 squares shifted by 2 along x cover 120 in a box of 120 and fold; shifted by
        // 5 both ways they cover 175 in a box of 225, over the 218.75 allowed, and are cut.
        if (box.area() <= covered * kMergeSlack) {
            r = box;
            set.erase(it);
            // The grown box may reach regions that the old `r` missed, so the search starts again.
            continue;
        }
        std::vector<Rect> pieces;
        subtract(r, *it, pieces);
        for (const Rect& piece : pieces) add(set, piece);
        return;
    }
}

void addExactly(std::vector<Rect>& set, const Rect& r) {
    if (r.empty()) return;
    auto it = std::find_if(set.begin(), set.end(), [&](const Rect& o) { return o.intersects(r); });
    if (it == set.end()) {
        set.push_back(r);
        return;
    }
    std::vector<Rect> pieces;
    subtract(r, *it, pieces);
    for (const Rect& piece : pieces) addExactly(set, piece);
}

// One pass over the tree instead of two, for a few more points.
void joinNeighbours(std::vector<Rect>& set) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < set.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < set.size() && !joined; ++j) {
                const Rect box = set[i].united(set[j]);
                // Side by side, 10 by 10 squares 5 apart give a box of 250, just within 1.25 times
                // 200.
                if (box.area() > kMergeSlack * (set[i].area() + set[j].area())) continue;
                bool clear = true;
                for (std::size_t k = 0; k < set.size() && clear; ++k)
                    clear = k == i || k == j || !box.intersects(set[k]);
                if (!clear) continue;
                set[i] = box;
                set.erase(set.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
}

float area(const std::vector<Rect>& set) {
    float total = 0;
    for (const Rect& r : set) total += r.area();
    return total;
}

} // namespace engine::regions
