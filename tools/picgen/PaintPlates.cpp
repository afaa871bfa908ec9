#include <cmath>

#include "picgen/Paint.h"
#include "picgen/PaintKit.h"
#include "picgen/Theme.h"

namespace picgen {

namespace {

// Glowing border a few pixels inside the edges, so the halo stays within the picture;
// the centre is left fully transparent for whatever the frame surrounds.
void focusFrame(const Picture& p, Canvas& c) {
    const Rect line = wholeCanvas(c).inset(7);
    const float radius = static_cast<float>(p.param);
    auto edge = [&](float x, float y) { return onEdge(sdRoundRect(x, y, line, radius), 3.0f); };
    glow(c, edge, p.accent, 12, 1.6f);
    fillShape(c, wholeCanvas(c), edge, theme::accentLight);
    fillShape(c, wholeCanvas(c), [&](float x, float y) { return onEdge(sdRoundRect(x, y, line, radius), 1.0f); },
              rgb(235, 250, 255, 0.9f));
    // Nothing of the halo may tint the centre.
    const Rect inner = line.inset(12);
    for (int y = static_cast<int>(inner.y); y < static_cast<int>(inner.y + inner.h); ++y)
        for (int x = static_cast<int>(inner.x); x < static_cast<int>(inner.x + inner.w); ++x)
            if (sdRoundRect(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, inner, radius) < 0.0f) c.erase(x, y);
}

// A bright band at the very edge that fades inwards: when the picture is stretched a few
// points beyond a tile, only this band shows around it.
void edgeFrame(const Picture& p, Canvas& c) {
    const Rect all = wholeCanvas(c);
    const float radius = static_cast<float>(p.param);
    auto inside = [&](float x, float y) { return sdRoundRect(x, y, all.inset(0.5f), radius); };
    fillShape(c, all, [&](float x, float y) { return std::max(inside(x, y), -(inside(x, y) + 14)); }, [&](float x, float y) {
        const float depth = -inside(x, y);
        const float t = std::clamp(depth / 14.0f, 0.0f, 1.0f);
        return withAlpha(mix(theme::accentLight, p.accent, t), (1.0f - t) * (1.0f - t));
    });
    fillShape(c, all, [&](float x, float y) { return onEdge(inside(x, y) + 1.5f, 2.5f); }, rgb(225, 248, 255, 0.95f));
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
