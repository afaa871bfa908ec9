#include <cmath>

#include "picgen/Paint.h"
#include "picgen/PaintKit.h"
#include "picgen/Theme.h"

namespace picgen {

namespace {

// The focus look seen from the sofa, across the frame from what it surrounds outwards: strong
// accent (it parts the frame from a light poster), a bright near-white core (it stands out
// on dark posters and on the dark ground), then a soft glow fading into the ground. `k` is
// the distance from the core's middle, negative towards what the frame surrounds; the core
// is `core` pixels wide and the glow `glow`.
Rgba focusBand(float k, float core, float glow) {
    constexpr Rgba white = rgb(230, 251, 255), accent = rgb(20, 190, 255), deep = rgb(0, 140, 240);
    const float half = core / 2, soft = std::min(0.75f, half);
    if (k < -half - soft) return mix(accent, deep, (-half - soft - k) / 6);
    if (k < -half) return mix(accent, white, (k + half + soft) / soft);
    if (k <= half) return white;
    const float t = std::clamp((k - half) / std::max(glow, 0.5f), 0.0f, 1.0f);
    return withAlpha(mix(white, theme::accent, std::min(1.0f, t * 2)), 0.95f * (1 - t) * (1 - t));
}

// Film and TV tiles: the picture fills the cell and the poster covers its middle (0.9 of the
// width and 0.75 of the height, centred at 0.5 w and 0.57 h from the bottom), so the frame
// runs round the poster inside the cell, its glow in the margin around it.
void focusFrame(const Picture& p, Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Rect poster{0.05f * w, 0.055f * h, 0.9f * w, 0.75f * h};
    const float radius = static_cast<float>(p.param);
    constexpr float kAccent = 2.5f, kCore = 2.5f, kCoreMiddle = kAccent + kCore / 2;
    const float glow = std::min(poster.x, poster.y) - 1 - kAccent - kCore; // stays inside the cell
    auto outside = [&](float x, float y) { return sdRoundRect(x, y, poster, radius); };
    // From a little under the poster's edge (no gap may show however the picture is scaled)
    // to the end of the glow; the middle stays clear.
    fillShape(c, wholeCanvas(c),
              [&](float x, float y) { return std::max(outside(x, y) - (kAccent + kCore + glow), -(outside(x, y) + 4)); },
              [&](float x, float y) { return focusBand(outside(x, y) - kCoreMiddle, kCore, glow); });
}

// Free tiles: the picture is stretched to the tile plus 5 points on each side and drawn
// under the tile's own picture, so only its outer edge shows: 3 to 8 of its pixels, as the
// tile is large or small. Every such edge holds the whole look, narrower or wider: outermost
// a thin glow, then the core, then accent meeting the tile, painted on inwards under the
// tile so that no gap can show.
void edgeFrame(const Picture& p, Canvas& c) {
    const Rect all = wholeCanvas(c);
    const float radius = static_cast<float>(p.param);
    constexpr float kBand = 16, kGlow = 0.8f, kCore = 1.6f, kCoreMiddle = kGlow + kCore / 2;
    auto depth = [&](float x, float y) { return -sdRoundRect(x, y, all, radius); };
    fillShape(c, all, [&](float x, float y) { return std::max(-depth(x, y), depth(x, y) - kBand); },
              [&](float x, float y) { return focusBand(kCoreMiddle - depth(x, y), kCore, kGlow); });
}

void highlight(const Picture& p, Canvas& c) {
    const Rect body = wholeCanvas(c).inset(static_cast<float>(p.param) + 0.5f);
    const float radius = std::min(body.h * 0.5f, 18.0f);
    if (p.fill.a >= 0.9f) {
        litPlate(c, body, radius, p.fill, withAlpha(p.accent, 0.95f), p.param >= 3 ? p.param : 0);
        return;
    }
    // Translucent: light that lets the caption under or over it show through.
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    if (p.param >= 3) glow(c, [&](float x, float y) { return onEdge(shape(x, y), 2.0f); }, p.accent, p.param * 2, 1.0f);
    fillShape(c, body, shape, VerticalRamp{lighten(p.fill, 0.15f), p.fill, body.y, body.y + body.h});
    fillShape(c, body, [&](float x, float y) { return onEdge(sdRoundRect(x, y, body.inset(1), radius - 1), 2.0f); },
              withAlpha(p.accent, 0.95f));
}

void panel(const Picture& p, Canvas& c, TextPainter& text) {
    const Rect body = wholeCanvas(c).inset(1);
    plainPlate(c, body, static_cast<float>(p.param), p.fill, withAlpha(p.accent, 0.7f));
    if (p.caption.empty()) return;
    text.draw(c, std::string(p.caption), TextStyle{.size = 46, .colour = theme::white, .bold = true}, c.width() / 2.0f, 72);
    const float w = c.width() / 2.0f - 70;
    fillShape(c, body, [&](float x, float y) { return std::max(onEdge(y - 122, 2.0f), std::fabs(x - c.width() / 2.0f) - w); },
              [&](float x, float) {
                  const float t = 1.0f - std::fabs(x - c.width() / 2.0f) / w;
                  return withAlpha(p.accent, 0.9f * std::sqrt(std::max(t, 0.0f)));
              });
}

void lightField(const Picture& p, Canvas& c) {
    const Rect body = wholeCanvas(c).inset(1);
    const float radius = static_cast<float>(p.param);
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    fillShape(c, body, shape, VerticalRamp{p.fill, darken(p.fill, 0.13f), body.y, body.y + body.h});
    // Inner shadow along the top, as of a field set into the surface.
    fillShape(c, body, [&](float x, float y) { return std::max(shape(x, y), y - (body.y + 7)); },
              VerticalRamp{rgb(10, 30, 60, 0.22f), rgb(10, 30, 60, 0.0f), body.y, body.y + 7});
    fillShape(c, body, [&](float x, float y) { return onEdge(sdRoundRect(x, y, body.inset(0.5f), radius - 0.5f), 1.2f); },
              rgb(120, 150, 190, 0.9f));
}

void listRow(const Picture& p, Canvas& c) {
    const Rect all = wholeCanvas(c);
    fillShape(c, all, [](float, float) { return -1.0f; }, p.fill);
    fillShape(c, all, [&](float, float y) { return onEdge(y - (all.h - 0.5f), 1.0f); }, p.accent);
}

void badge(const Picture& p, Canvas& c, TextPainter& text) {
    const Rect body = wholeCanvas(c).inset(1);
    const float radius = body.h * 0.3f;
    litPlate(c, body, radius, p.fill, lighten(p.fill, 0.5f), 0);
    text.draw(c, std::string(p.caption), TextStyle{.size = static_cast<int>(c.height() * 0.54f), .colour = theme::white, .bold = true, .shadow = 0.5f},
              c.width() / 2.0f, c.height() / 2.0f);
}

void line(const Picture& p, Canvas& c) {
    const bool vertical = c.height() > c.width();
    const float len = static_cast<float>(vertical ? c.height() : c.width());
    const float across = static_cast<float>(vertical ? c.width() : c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float along = (static_cast<float>(vertical ? y : x) + 0.5f) / len;
            const float off = std::fabs((static_cast<float>(vertical ? x : y) + 0.5f) / across * 2.0f - 1.0f);
            const float fade = std::pow(std::sin(3.14159265f * along), 0.7f);
            c.blend(x, y, p.fill, fade * (1.0f - 0.55f * off * off));
        }
}

void textPanel(const Picture& p, Canvas& c, TextPainter& text) {
    panel(p, c, text);
    const auto lines = splitLines(p.detail);
    const float top = 122, bottom = static_cast<float>(c.height()) - 40;
    text.drawLines(c, lines, TextStyle{.size = 34, .colour = theme::textDim}, c.width() / 2.0f, (top + bottom) / 2, 76);
}

void notes(const Picture& p, Canvas& c, TextPainter& text) {
    const auto lines = splitLines(p.detail);
    const float lineHeight = static_cast<float>(c.height()) / static_cast<float>(std::max<size_t>(lines.size(), 1));
    text.drawLines(c, lines, TextStyle{.size = static_cast<int>(lineHeight * 0.56f), .colour = p.fill}, c.width() / 2.0f,
                   c.height() / 2.0f, lineHeight);
}

void progressTrack(const Picture& p, Canvas& c) {
    const Rect body = wholeCanvas(c).inset(1);
    const float radius = body.h / 2;
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    fillShape(c, body, shape, p.fill);
    fillShape(c, body, [&](float x, float y) { return std::max(shape(x, y), y - (body.y + body.h * 0.45f)); },
              VerticalRamp{rgb(0, 0, 0, 0.45f), rgb(0, 0, 0, 0.0f), body.y, body.y + body.h * 0.45f});
    fillShape(c, body, [&](float x, float y) { return onEdge(sdRoundRect(x, y, body.inset(0.5f), radius - 0.5f), 1.2f); },
              withAlpha(p.accent, 0.8f));
}

void progressBar(const Picture& p, Canvas& c) {
    const Rect body = wholeCanvas(c).inset(1);
    const float radius = body.h / 2;
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    fillShape(c, body, shape, HorizontalRamp{darken(p.fill, 0.25f), p.accent, body.x, body.x + body.w});
    fillShape(c, body, [&](float x, float y) { return std::max(shape(x, y), y - (body.y + body.h * 0.5f)); },
              VerticalRamp{rgb(255, 255, 255, 0.45f), rgb(255, 255, 255, 0.0f), body.y, body.y + body.h * 0.5f});
}

void testPattern(const Picture& p, Canvas& c, TextPainter& text) {
    const Rect all = wholeCanvas(c);
    fillShape(c, all, [](float, float) { return -1.0f; }, p.fill);
    fillShape(c, all, [&](float x, float y) { return onEdge(sdRoundRect(x, y, all.inset(1.5f), 0), 3.0f); }, p.accent);
    fillShape(c, all, [&](float x, float y) {
        return std::min(sdCapsule(x, y, {0, 0}, {all.w, all.h}, 2), sdCapsule(x, y, {all.w, 0}, {0, all.h}, 2));
    }, withAlpha(p.accent, 0.7f));
    text.draw(c, std::string(p.caption), TextStyle{.size = c.height() / 3, .colour = theme::white, .bold = true, .shadow = 0.8f},
              all.cx(), all.cy());
}

void shade(const Picture& p, Canvas& c) {
    const Rect body = wholeCanvas(c);
    const float radius = static_cast<float>(p.param);
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    fillShape(c, body, shape, VerticalRamp{scaleAlpha(p.fill, 0.75f), p.fill, 0, body.h});
    fillShape(c, body, [&](float x, float y) { return onEdge(sdRoundRect(x, y, body.inset(0.75f), radius - 0.75f), 1.5f); }, p.accent);
}

}  // namespace

void paintPlate(const Picture& p, Canvas& c, TextPainter& text) {
    switch (p.kind) {
        case Kind::FocusFrame: focusFrame(p, c); break;
        case Kind::EdgeFrame: edgeFrame(p, c); break;
        case Kind::Highlight: highlight(p, c); break;
        case Kind::Panel: panel(p, c, text); break;
        case Kind::LightField: lightField(p, c); break;
        case Kind::ListRow: listRow(p, c); break;
        case Kind::Badge: badge(p, c, text); break;
        case Kind::Line: line(p, c); break;
        case Kind::TextPanel: textPanel(p, c, text); break;
        case Kind::Notes: notes(p, c, text); break;
        case Kind::ProgressTrack: progressTrack(p, c); break;
        case Kind::ProgressBar: progressBar(p, c); break;
        case Kind::TestPattern: testPattern(p, c, text); break;
        case Kind::Shade: shade(p, c); break;
        default: break;
    }
}

}  // namespace picgen
