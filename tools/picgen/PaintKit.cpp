/*
 * Paints plates, lights and icons by handing a signed distance function and a colour or ramp to
 * fillShape, which blends each covered pixel over what the canvas already holds, so later calls
 * lie on top of earlier ones. Distances are combined with max to cut a shape and with min to join
 * several. The brand mark is built from a lit plate and an icon, and icons are described in
 * fractions of their size and scaled to pixels when drawn. Two helpers work pixel by pixel
 * instead, rewriting or stacking whole layers. Nothing is kept between calls except in the canvas.
 */
#include "picgen/PaintKit.h"

#include <algorithm>
#include <cmath>

#include "picgen/Theme.h"

namespace picgen {

void litPlate(Canvas& canvas, Rect body, float radius, Rgba fill, Rgba rim, int glowRadius) {
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    // The glow goes first, so that the plate painted next covers the part of it under the body.
    if (glowRadius > 0) glow(canvas, shape, withAlpha(theme::accent, 0.85f), glowRadius * 2, 1.1f);
    fillShape(canvas, body, shape, VerticalRamp{lighten(fill, 0.22f), darken(fill, 0.18f), body.y, body.y + body.h});
    const float sheenEnd = body.y + body.h * 0.55f;
    // max keeps only what is inside the plate and above sheenEnd. The white is scaled by the
    // fill's alpha, so a translucent plate gets a weaker sheen.
    fillShape(canvas, body, [&](float x, float y) { return std::max(shape(x, y), y - sheenEnd); },
              VerticalRamp{rgb(255, 255, 255, 0.20f * fill.a), rgb(255, 255, 255, 0.0f), body.y, sheenEnd});
    const Rect edge = body.inset(0.75f);
    // A band 1.6 wide centred 0.75 inside the body ends about at the body's edge. The corner
    // radius shrinks by the same 0.75 to keep the corners concentric.
    fillShape(canvas, body, [&](float x, float y) { return onEdge(sdRoundRect(x, y, edge, radius - 0.75f), 1.6f); }, rim);
}

// Rewrites the layer in place. `most` must be above 0, since the lift divides by it, and at most
// 1, for the square root. With `most` 0.75, an opaque pixel gets alpha 1 - sqrt(0.25) = 0.5, and
// two copies cover 0.75 again.
void splitInTwo(Canvas& layer, Rgba ground, float most) {
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const Rgba c = layer.at(x, y);
            if (c.a <= 0.0f) continue;
            Rgba one = c;
            if (c.a > most) {
                // Brighter, so that two copies at `most` over the ground show c as it was;
                // where that is brighter than white, as bright as it can be in the same hue.
                auto lift = [&](float v, float g) { return std::max(0.0f, (v * c.a - g * (c.a - most)) / most); };
                // For v 0.6 at alpha 1, ground 0.2 and `most` 0.75 this gives 0.55 / 0.75 = 0.73,
                // and 0.73 * 0.75 + 0.2 * 0.25 is 0.6 again. The alpha of 0 is only held until it
                // is set below.
                one = Rgba{lift(c.r, ground.r), lift(c.g, ground.g), lift(c.b, ground.b), 0};
                if (const float top = std::max({one.r, one.g, one.b}); top > 1.0f)
                    one = Rgba{one.r / top, one.g / top, one.b / top, 0};
            }
            // Two copies of alpha a' cover 1 - (1 - a')^2.
            one.a = 1.0f - std::sqrt(1.0f - std::min(c.a, most));
            // Emptied first, because blending over the old pixel would mix its colour and alpha
            // into the result.
            layer.erase(x, y);
            layer.blend(x, y, one);
        }
}

void lay(Canvas& canvas, const Canvas& layer) {
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) canvas.blend(x, y, layer.at(x, y));
}

void plainPlate(Canvas& canvas, Rect body, float radius, Rgba fill, Rgba rim) {
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    fillShape(canvas, body, shape, VerticalRamp{lighten(fill, 0.07f), darken(fill, 0.12f), body.y, body.y + body.h});
    const Rect edge = body.inset(0.75f);
    fillShape(canvas, body, [&](float x, float y) { return onEdge(sdRoundRect(x, y, edge, radius - 0.75f), 1.4f); }, rim);
    // A hairline of light along the top edge gives the plate some depth.
    const float top = body.y + 2.5f;
    fillShape(canvas, body,
              [&](float x, float y) { return std::max(onEdge(y - top, 1.0f), sdRoundRect(x, y, body.inset(radius * 0.6f + 2), 0)); },
              rgb(255, 255, 255, 0.10f));
}

void radialLight(Canvas& canvas, float cx, float cy, float radius, Rgba colour) {
    const Rect bounds{cx - radius, cy - radius, 2 * radius, 2 * radius};
    fillShape(canvas, bounds, [&](float x, float y) { return sdCircle(x, y, cx, cy, radius); },
              [&](float x, float y) {
                  // Squaring t makes the light fade fast: halfway out it has a quarter of its
                  // alpha. The min matters for edge pixels just beyond the radius, where a
                  // negative t would turn positive again when squared.
                  const float t = 1.0f - std::min(1.0f, std::hypot(x - cx, y - cy) / radius);
                  return withAlpha(colour, colour.a * t * t);
              });
}

void brandMark(Canvas& canvas, Rect box) {
    const float s = std::min(box.w, box.h);
    const Rect sq{box.cx() - s / 2, box.cy() - s / 2, s, s};
    litPlate(canvas, sq, s * 0.26f, theme::accent, withAlpha(theme::accentLight, 0.9f), 0);
    // The inset leaves the symbol 0.52 of the square's side.
    drawIcon(canvas, Icon::Play, sq.inset(s * 0.24f), theme::white);
}

namespace {

struct IconFrame {
    float cx, cy, s;
    // (0, 0) is the centre, v grows downwards, and the square's edges lie at -0.5 and 0.5.
    Vec2 at(float u, float v) const { return Vec2{cx + u * s, cy + v * s}; }
};

float iconShape(Icon icon, const IconFrame& f, float x, float y) {
    const float s = f.s;
    auto ring = [&](float u, float v, float r, float w) {
        const Vec2 c = f.at(u, v);
        return onEdge(sdCircle(x, y, c.x, c.y, r * s), w * s);
    };
    auto bar = [&](float u0, float v0, float u1, float v1, float w) { return sdCapsule(x, y, f.at(u0, v0), f.at(u1, v1), w * s); };
    auto poly = [&](std::initializer_list<Vec2> uv, float round) {
        std::vector<Vec2> pts;
        for (const Vec2& p : uv) pts.push_back(f.at(p.x, p.y));
        // Subtracting a distance grows the polygon by that much and rounds its corners, so the
        // play triangle's tip at 0.38 reaches 0.43.
        return sdPolygon(x, y, pts) - round * s;
    };
    switch (icon) {
        case Icon::Play: return poly({{-0.28f, -0.36f}, {0.38f, 0.0f}, {-0.28f, 0.36f}}, 0.05f);
        case Icon::Star: {
            std::vector<Vec2> pts;
            // Ten points 36 degrees apart, outer and inner by turns, starting at the top. The
            // lower tips reach only 0.39 below the centre against 0.48 above, hence the small
            // shift down.
            for (int i = 0; i < 10; ++i) {
                const float a = static_cast<float>(i) * 3.14159265f / 5.0f;
                const float r = (i % 2 == 0 ? 0.48f : 0.2f) * s;
                pts.push_back(Vec2{f.cx + r * std::sin(a), f.cy + 0.03f * s - r * std::cos(a)});
            }
            return sdPolygon(x, y, pts) - 0.025f * s;
        }
        case Icon::Plus:
            return std::min({ring(0, 0, 0.42f, 0.08f), bar(-0.2f, 0, 0.2f, 0, 0.1f), bar(0, -0.2f, 0, 0.2f, 0.1f)});
        case Icon::Info: {
            const Vec2 dot = f.at(0, -0.21f);
            return std::min({ring(0, 0, 0.42f, 0.08f), sdCircle(x, y, dot.x, dot.y, 0.065f * s), bar(0, -0.04f, 0, 0.22f, 0.11f)});
        }
        case Icon::Person: {
            const Vec2 head = f.at(0, -0.22f);
            const Rect body{f.cx - 0.36f * s, f.cy + 0.06f * s, 0.72f * s, 0.46f * s};
            // The rectangle runs down to 0.52, and the cut at 0.42 gives the shoulders a flat
            // base.
            const float torso = std::max(sdRoundRect(x, y, body, 0.3f * s), y - (f.cy + 0.42f * s));
            return std::min(sdCircle(x, y, head.x, head.y, 0.19f * s), torso);
        }
        case Icon::ThumbUp:
            // Drawn as an upward arrow, a triangle on a thick stem.
            return std::min(poly({{0, -0.46f}, {0.4f, 0.02f}, {-0.4f, 0.02f}}, 0.03f), bar(0, -0.05f, 0, 0.38f, 0.26f));
        case Icon::Clock:
            return std::min({ring(0, 0, 0.42f, 0.08f), bar(0, 0, 0, -0.26f, 0.08f), bar(0, 0, 0.19f, 0.1f, 0.08f)});
        case Icon::Magnifier: return std::min(ring(-0.09f, -0.09f, 0.27f, 0.1f), bar(0.13f, 0.13f, 0.38f, 0.38f, 0.14f));
        case Icon::Clear:
            return std::min({ring(0, 0, 0.42f, 0.08f), bar(-0.16f, -0.16f, 0.16f, 0.16f, 0.09f), bar(-0.16f, 0.16f, 0.16f, -0.16f, 0.09f)});
        case Icon::ChevronRight: return std::min(bar(-0.1f, -0.26f, 0.14f, 0, 0.11f), bar(0.14f, 0, -0.1f, 0.26f, 0.11f));
        case Icon::TriangleDown: return poly({{-0.36f, -0.16f}, {0.36f, -0.16f}, {0, 0.24f}}, 0.04f);
        // drawIcon handles these two itself; the huge distance returned below would cover no
        // pixel.
        case Icon::ChevronDown:
        case Icon::None: break;
    }
    return 1e9f;
}

}  // namespace

void drawIcon(Canvas& canvas, Icon icon, Rect box, Rgba colour) {
    if (icon == Icon::None) return;
    if (icon == Icon::ChevronDown) {
        // Uses the whole box, so a wide box gives a flat chevron.
        const float w = std::max(2.0f, box.h * 0.22f);
        const Vec2 a{box.x + w, box.y + w}, b{box.cx(), box.y + box.h - w}, c{box.x + box.w - w, box.y + w};
        fillShape(canvas, box, [&](float x, float y) { return std::min(sdCapsule(x, y, a, b, w), sdCapsule(x, y, b, c, w)); }, colour);
        return;
    }
    const IconFrame f{box.cx(), box.cy(), std::min(box.w, box.h)};
    fillShape(canvas, box, [&](float x, float y) { return iconShape(icon, f, x, y); }, colour);
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // `<=` lets a final newline yield an empty last line: "a\n" gives "a" and "".
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The loop adds one empty line even for empty text, which should count as no lines.
    if (text.empty()) lines.clear();
    return lines;
}

}  // namespace picgen
