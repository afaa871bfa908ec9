#include <cmath>

#include "picgen/Paint.h"
#include "picgen/PaintKit.h"
#include "picgen/Theme.h"

namespace picgen {

namespace {

// The focus ring across its width, from the tile outwards: the dark edge (it parts the ring
// from a light poster), the near-white core (it stands out on dark and saturated posters and
// on the dark ground), then a soft accent glow fading into the ground. `d` is the distance
// from the tile's edge, negative under the tile.
struct FocusRing {
    float edge;  // width of the dark edge
    float core;  // width of the near-white core
    float glow;  // width of the glow beyond it; 0 for none
    Rgba operator()(float d) const {
        constexpr float soft = 0.35f;  // the bands meet within a pixel, without a seam
        if (d < edge - soft) return theme::focusEdge;
        if (d < edge + soft) return mix(theme::focusEdge, theme::focusWhite, (d - edge + soft) / (2 * soft));
        const float out = edge + core;
        if (d < out - soft || glow <= 0) return theme::focusWhite;
        if (d < out + soft) return mix(theme::focusWhite, withAlpha(theme::accentLight, 0.85f), (d - out + soft) / (2 * soft));
        const float t = std::clamp((d - out - soft) / std::max(glow - soft, 0.5f), 0.0f, 1.0f);
        return withAlpha(theme::accent, 0.85f * (1 - t) * (1 - t));
    }
    float width() const { return edge + core + glow; }
};

// Film and TV tiles: the picture fills the cell and the poster covers its middle (0.9 of the
// width and 0.75 of the height, centred at 0.5 w and 0.57 h from the bottom), so the ring
// runs round the poster inside the cell, its glow in what is left of the margin.
void focusFrame(const Picture& p, Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const Rect poster{0.05f * w, 0.055f * h, 0.9f * w, 0.75f * h};
    const float radius = static_cast<float>(p.param);
    FocusRing ring{2.5f, 8.0f, 0};
    ring.glow = std::min(poster.x, poster.y) - 1 - ring.edge - ring.core;  // stays inside the cell
    auto outside = [&](float x, float y) { return sdRoundRect(x, y, poster, radius); };
    // From a little under the poster's edge (no gap may show however the picture is scaled)
    // to the end of the glow; the middle stays clear.
    fillShape(c, wholeCanvas(c), [&](float x, float y) { return std::max(outside(x, y) - ring.width(), -(outside(x, y) + 4)); },
              [&](float x, float y) { return ring(outside(x, y)); });
}

// Free tiles: the picture is sized (as nine slices, so its edges keep their width) to the
// tile plus 5 points on each side and drawn under the tile's own picture, so that only its
// outer 5 pixels show: the core outermost, then the dark edge meeting the tile, painted on
// inwards under the tile so that no gap can show. There is no room for a glow.
void edgeFrame(const Picture& p, Canvas& c) {
    const Rect all = wholeCanvas(c);
    const float radius = static_cast<float>(p.param);
    constexpr float kShows = 5, kCore = 4, kBand = 12;
    const FocusRing ring{kShows - kCore, kCore, 0};
    auto depth = [&](float x, float y) { return -sdRoundRect(x, y, all, radius); };
    fillShape(c, all, [&](float x, float y) { return std::max(-depth(x, y), depth(x, y) - kBand); },
              [&](float x, float y) { return ring(kShows - depth(x, y)); });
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

// The title bar's current page, drawn behind the tile's caption: a quiet translucent plate
// and an accent bar under the caption. No glow and no bright ring, which are the focus
// look's: a title tile shows the focus by its size alone.
void currentMark(const Picture& p, Canvas& c) {
    const Rect body = wholeCanvas(c).inset(static_cast<float>(p.param) + 0.5f);
    const float radius = std::min(body.h * 0.5f, 18.0f);
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, radius); };
    fillShape(c, body, shape, VerticalRamp{lighten(p.fill, 0.1f), p.fill, body.y, body.y + body.h});
    fillShape(c, body, [&](float x, float y) { return onEdge(sdRoundRect(x, y, body.inset(0.75f), radius - 0.75f), 1.5f); },
              withAlpha(p.accent, 0.35f));
    const float barW = body.w * 0.42f, barH = 5;
    const Rect bar{body.cx() - barW / 2, body.y + body.h - barH - 6, barW, barH};
    fillShape(c, bar, [&](float x, float y) { return sdRoundRect(x, y, bar, barH / 2); }, p.accent);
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
        case Kind::CurrentMark: currentMark(p, c); break;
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
