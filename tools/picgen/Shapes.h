#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "picgen/Canvas.h"

// Shapes are signed distance functions in pixels (negative inside). Coverage of a pixel is
// taken from the distance at its centre, which gives one-pixel anti-aliased edges for any
// shape and lets shapes be combined with min/max.
namespace picgen {

struct Vec2 {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    float cx() const { return x + w * 0.5f; }
    float cy() const { return y + h * 0.5f; }
    Rect inset(float d) const { return Rect{x + d, y + d, w - 2 * d, h - 2 * d}; }
};

inline float coverageOf(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

inline float sdRoundRect(float px, float py, const Rect& r, float radius) {
    radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
    const float qx = std::fabs(px - r.cx()) - (r.w * 0.5f - radius);
    const float qy = std::fabs(py - r.cy()) - (r.h * 0.5f - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

inline float sdCircle(float px, float py, float cx, float cy, float radius) {
    return std::hypot(px - cx, py - cy) - radius;
}

// A line from a to b with round caps, `width` thick.
inline float sdCapsule(float px, float py, Vec2 a, Vec2 b, float width) {
    const float bax = b.x - a.x, bay = b.y - a.y;
    const float pax = px - a.x, pay = py - a.y;
    const float len2 = bax * bax + bay * bay;
    const float t = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(pax - bax * t, pay - bay * t) - width * 0.5f;
}

// Any simple polygon (even-odd rule); the sign flips inside.
inline float sdPolygon(float px, float py, const std::vector<Vec2>& v) {
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = px - v[i].x, wy = py - v[i].y;
        const float len2 = ex * ex + ey * ey;
        const float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
        if ((v[i].y > py) != (v[j].y > py) &&
            px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Outline of a filled shape: a band `width` wide centred on the shape's edge.
inline float onEdge(float distance, float width) { return std::fabs(distance) - width * 0.5f; }

// Paints every pixel of `bounds` (clipped to the canvas) that the shape covers, with the
// colour that `paint` gives for that pixel.
template <class Shape, class Paint>
void fillShape(Canvas& canvas, Rect bounds, Shape&& shape, Paint&& paint) {
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - 1)));
    const int x1 = std::min(canvas.width(), static_cast<int>(std::ceil(bounds.x + bounds.w + 1)));
    const int y1 = std::min(canvas.height(), static_cast<int>(std::ceil(bounds.y + bounds.h + 1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float cov = coverageOf(shape(px, py));
            if (cov > 0.0f) canvas.blend(x, y, paint(px, py), cov);
        }
    }
}

template <class Shape>
void fillShape(Canvas& canvas, Rect bounds, Shape&& shape, Rgba colour) {
    fillShape(canvas, bounds, std::forward<Shape>(shape), [colour](float, float) { return colour; });
}

inline Rect wholeCanvas(const Canvas& c) {
    return Rect{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
}

// Colour ramps, as paints for fillShape.
struct VerticalRamp {
    Rgba top, bottom;
    float y0, y1;
    Rgba operator()(float, float py) const { return mix(top, bottom, (py - y0) / std::max(1.0f, y1 - y0)); }
};

struct HorizontalRamp {
    Rgba left, right;
    float x0, x1;
    Rgba operator()(float px, float) const { return mix(left, right, (px - x0) / std::max(1.0f, x1 - x0)); }
};

}  // namespace picgen
