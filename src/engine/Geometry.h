/*
 * Plain value types for positions, sizes, screen regions, colours and transforms, compared member
 * by member. An Affine carries a rectangle from a node's coordinates to its parent's or the
 * screen's; Rect's operations then clip, join and test it. A Rect without positive width and
 * height covers nothing in each of those operations.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Design-screen geometry: points of the 1920x1080 screen, origin bottom-left, y up.
struct Vec2 {
    float x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    float right() const { return x + w; }
    float top() const { return y + h; }
    float area() const { return empty() ? 0 : w * h; }
    bool intersects(const Rect& o) const {
        // Strict comparisons: rectangles that only share an edge do not intersect.
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.top() && o.y < top();
    }
    Rect intersection(const Rect& o) const {
        float l = std::max(x, o.x), b = std::max(y, o.y);
        float r = std::min(right(), o.right()), t = std::min(top(), o.top());
        if (r <= l || t <= b) return {};
        return {l, b, r - l, t - b};
    }
    Rect united(const Rect& o) const {
        // An empty side is ignored, so a default Rect does not stretch the result to the origin.
        if (empty()) return o;
        if (o.empty()) return *this;
        float l = std::min(x, o.x), b = std::min(y, o.y);
        float r = std::max(right(), o.right()), t = std::max(top(), o.top());
        return {l, b, r - l, t - b};
    }
    bool contains(Vec2 p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < top(); }
    bool operator==(const Rect&) const = default;
};

// A move by whole design points.
struct Offset {
    int x = 0, y = 0;
    Offset operator-(Offset o) const { return {x - o.x, y - o.y}; }
    bool operator==(const Offset&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Color3B&) const = default;
};

inline constexpr Color3B kWhite{255, 255, 255};
inline constexpr Color3B kBlack{0, 0, 0};

// Scale then translate: the only transforms the scene graph needs (no rotation).
struct Affine {
    float sx = 1, sy = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
    Rect apply(const Rect& r) const {
        Vec2 a = apply(Vec2{r.x, r.y});
        Vec2 b = apply(Vec2{r.right(), r.top()});
        // A negative scale swaps the corners, hence min and abs: with sx -1 and tx 10, x 2 to 5
        // becomes 5 to 8, not a negative width.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // this ∘ inner: first inner, then this.
    Affine then(const Affine& inner) const {
        // Outer scale 2, tx 10 around inner scale 3, tx 5 gives scale 6, tx 20: point 1 goes to 8,
        // then 26.
        return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
    }
    bool operator==(const Affine&) const = default;
};

} // namespace engine
