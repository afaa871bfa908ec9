#include <cmath>

#include "picgen/Paint.h"
#include "picgen/PaintKit.h"
#include "picgen/Theme.h"

namespace picgen {

namespace {

constexpr float kPi = 3.14159265f;

// A title-bar caption on clear ground: the chosen look is a separate plate drawn behind it,
// and focus only enlarges the tile.
void tab(const Picture& p, Canvas& c, TextPainter& text) {
    text.draw(c, std::string(p.caption), TextStyle{.size = 36, .colour = p.fill, .bold = true, .shadow = 0.7f},
              c.width() / 2.0f, c.height() / 2.0f);
}

// Icon and caption as one group centred on the plate.
void iconAndCaption(Canvas& c, TextPainter& text, const Picture& p, Rect body, Rgba iconColour, const TextStyle& style) {
    const std::string caption(p.caption);
    if (p.icon == Icon::None) {
        text.draw(c, caption, style, body.cx(), body.cy());
        return;
    }
    const float icon = body.h * 0.38f, gap = icon * 0.36f;
    // Measured with the same style that draws it, or the group would sit off centre. With a body
    // 100 high and text 100 wide, icon 38 and gap 13.68 make 151.68, so the group starts 75.84
    // left of the centre.
    const float textW = static_cast<float>(text.measure(caption, style).width);
    const float left = body.cx() - (icon + gap + textW) / 2;
    drawIcon(c, p.icon, Rect{left, body.cy() - icon / 2, icon, icon}, iconColour);
    text.draw(c, caption, style, left + icon + gap, body.cy(), Align::Left);
}

struct ButtonShape {
    Rect body;
    float radius;
    int captionSize;
};

ButtonShape buttonShape(const Picture& p, const Canvas& c) {
    const Rect body = wholeCanvas(c).inset(static_cast<float>(p.param));
    return {body, std::min(body.h * 0.28f, 30.0f), static_cast<int>(body.h * 0.31f)};
}

constexpr Rgba kPlainIcon = rgb(132, 186, 236);

void button(const Picture& p, Canvas& c, TextPainter& text) {
    const ButtonShape b = buttonShape(p, c);
    if (p.lit) {
        litPlate(c, b.body, b.radius, theme::deepBlue, withAlpha(theme::accentLight, 0.95f), p.param);
        iconAndCaption(c, text, p, b.body, theme::white,
                       TextStyle{.size = b.captionSize, .colour = theme::white, .bold = true, .shadow = 0.45f});
    } else {
        plainPlate(c, b.body, b.radius, theme::plate, theme::rim);
        iconAndCaption(c, text, p, b.body, kPlainIcon, TextStyle{.size = b.captionSize, .colour = theme::textDim});
    }
}

// A tab of the detail scenes' tab row. The toolkit draws a tab's lit picture both as its
// chosen and as its focus picture: the focused tab shows it twice over the ground, the tab
// that is only chosen (the current tab, while the focus is in the list below) once over its
// plain picture. The lit plate is therefore split in two, so that two copies give the
// focused look of every other button and one a muted blend of lit and plain; the caption
// is whole in each copy. Both looks write the caption in the same weight, so that the plain
// one hides exactly under the lit one.
void tabButton(const Picture& p, Canvas& c, TextPainter& text) {
    const ButtonShape b = buttonShape(p, c);
    const TextStyle style{.size = b.captionSize, .colour = p.lit ? theme::white : theme::textDim, .bold = true,
                          .shadow = p.lit ? 0.45f : 0.0f};
    if (p.lit) {
        Canvas plate(c.width(), c.height());
        litPlate(plate, b.body, b.radius, theme::deepBlue, withAlpha(theme::accentLight, 0.95f), p.param);
        splitInTwo(plate, theme::groundTop, 0.6f);
        lay(c, plate);
        // The current tab's mark, whole in each copy: the title bar's current page has it too.
        const float barW = b.body.w * 0.36f, barH = 5;
        const Rect bar{b.body.cx() - barW / 2, b.body.y + b.body.h - barH - 9, barW, barH};
        fillShape(c, bar, [&](float x, float y) { return sdRoundRect(x, y, bar, barH / 2); }, theme::accentLight);
    } else {
        plainPlate(c, b.body, b.radius, theme::plate, theme::rim);
    }
    iconAndCaption(c, text, p, b.body, p.lit ? theme::white : kPlainIcon, style);
}

void glyph(const Picture& p, Canvas& c) {
    const Rect all = wholeCanvas(c);
    if (p.param == 1) {
        // Round button: dark disc with an accent ring around the symbol.
        const float r = std::min(all.w, all.h) / 2 - 2;
        fillShape(c, all, [&](float x, float y) { return sdCircle(x, y, all.cx(), all.cy(), r); }, theme::plate);
        // The ring follows a circle one pixel inside the disc's rim, and is drawn after the disc
        // so that it stays visible.
        fillShape(c, all, [&](float x, float y) { return onEdge(sdCircle(x, y, all.cx(), all.cy(), r - 1), 2.5f); }, p.accent);
        drawIcon(c, p.icon, all.inset(all.w * 0.2f), p.fill);
        return;
    }
    drawIcon(c, p.icon, all.inset(1), p.fill);
}

void key(const Picture& p, Canvas& c, TextPainter& text) {
    const Rect body = wholeCanvas(c).inset(5);
    const float radius = static_cast<float>(p.param);
    if (p.lit)
        litPlate(c, body, radius, theme::deepBlue, withAlpha(theme::accentLight, 0.95f), 5);
    else
        plainPlate(c, body, radius, theme::plate, theme::rim);
    const Rgba main = p.lit ? theme::white : rgb(232, 240, 250);
    // An icon takes precedence: caption and detail are ignored when one is set.
    if (p.icon != Icon::None) {
        drawIcon(c, p.icon, body.inset(body.h * 0.24f), p.lit ? theme::white : theme::accentLight);
        return;
    }
    const std::string caption(p.caption);
    // size() counts bytes, so any one-byte caption gets the large bold style, while a single
    // character that takes several bytes in UTF-8 gets the smaller one.
    const bool digit = caption.size() == 1;
    if (p.detail.empty()) {
        text.draw(c, caption, TextStyle{.size = digit ? 52 : 34, .colour = main, .bold = digit, .shadow = 0.4f}, body.cx(), body.cy());
        return;
    }
    // With a detail line below, the caption moves up from the centre to make room for it.
    text.draw(c, caption, TextStyle{.size = 46, .colour = main, .bold = true, .shadow = 0.4f}, body.cx(), body.cy() - 13);
    text.draw(c, std::string(p.detail), TextStyle{.size = 22, .colour = p.lit ? rgb(214, 240, 255) : theme::textDim},
              body.cx(), body.cy() + 29);
}

// Cell centres of the letter cross, in units of one cell (the cross is three cells wide).
struct Cell {
    float u, v;
};
// u counts cells to the right and v counts cells down, from the top-left corner of the cross.
constexpr Cell kCentre{1, 1}, kLeft{0, 1}, kUp{1, 0}, kRight{2, 1}, kDown{1, 2};

// On a canvas 240 wide a cell is 80, so kRight with an inset of 8 starts at (168, 88) and measures
// 64x64.
Rect cellRect(const Canvas& c, Cell cell, float inset) {
    const float s = static_cast<float>(c.width()) / 3.0f;
    return Rect{cell.u * s + inset, cell.v * s + inset, s - 2 * inset, s - 2 * inset};
}

// The key's digit in the middle, its letters left, up, right and (for four letters) down:
// the arrow that points at a letter picks it.
void letterPopup(const Picture& p, Canvas& c, TextPainter& text) {
    const std::string letters(p.detail);
    const bool fourth = letters.size() >= 4;
    const float s = static_cast<float>(c.width()) / 3.0f, m = 4, radius = static_cast<float>(p.param);
    const Rect across{m, s + m, 3 * s - 2 * m, s - 2 * m};
    // With fewer than four letters the lower arm is left out: for 80-pixel cells the bar is 152
    // high instead of 232.
    const Rect down{s + m, m, s - 2 * m, (fourth ? 3 * s : 2 * s) - 2 * m};
    // The smaller of two distances describes the union of both bars, so fill and outline treat the
    // cross as one shape with no seam in the middle.
    auto cross = [&](float x, float y) { return std::min(sdRoundRect(x, y, across, radius), sdRoundRect(x, y, down, radius)); };
    fillShape(c, wholeCanvas(c), cross, VerticalRamp{rgb(30, 48, 80, 0.98f), rgb(16, 26, 48, 0.98f), 0, 3 * s});
    // Adding 1 to the distance pulls the outline one pixel inwards, onto the filled area.
    fillShape(c, wholeCanvas(c), [&](float x, float y) { return onEdge(cross(x, y) + 1.0f, 2.0f); }, withAlpha(theme::accent, 0.9f));
    const Rect mid = cellRect(c, kCentre, 8);
    fillShape(c, mid, [&](float x, float y) { return sdRoundRect(x, y, mid, 12); }, rgb(0, 104, 210, 0.55f));

    auto at = [&](Cell cell, const std::string& t, const TextStyle& style) {
        text.draw(c, t, style, (cell.u + 0.5f) * s, (cell.v + 0.5f) * s);
    };
    at(kCentre, std::string(p.caption), TextStyle{.size = 46, .colour = theme::accentLight, .bold = true});
    // The order fixes which arrow picks which letter: "PQRS" puts P left, Q up, R right and S
    // down. It must agree with the numbering used by popupHint().
    const Cell places[] = {kLeft, kUp, kRight, kDown};
    for (size_t i = 0; i < letters.size() && i < 4; ++i)
        at(places[i], letters.substr(i, 1), TextStyle{.size = 44, .colour = theme::white, .bold = true});
}

// One lit cell of the cross: 1 left, 2 up, 3 right, 4 down, 5 the middle.
void popupHint(const Picture& p, Canvas& c) {
    const Cell cells[] = {kLeft, kUp, kRight, kDown, kCentre};
    // Out-of-range numbers are clamped before indexing: 0 lights the left cell and 9 the middle
    // one.
    const Rect cell = cellRect(c, cells[std::clamp(p.param, 1, 5) - 1], 6);
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, cell, 14); };
    glow(c, [&](float x, float y) { return onEdge(shape(x, y), 2.0f); }, theme::accent, 10, 1.2f);
    fillShape(c, cell, shape, rgb(0, 174, 255, 0.42f));
    fillShape(c, cell, [&](float x, float y) { return onEdge(sdRoundRect(x, y, cell.inset(1), 13), 2.5f); }, theme::accentLight);
}

// Twelve segments around a ring; the bright head is segment `param` (clockwise from the
// top) and a short tail fades behind it, so that frame n is frame 0 turned by n x 30 degrees.
void spinner(const Picture& p, Canvas& c) {
    const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    const float ring = std::min(cx, cy) * 0.72f, thick = std::min(cx, cy) * 0.17f;
    // Half of 30 degrees, shortened to 72 percent so that gaps remain between neighbouring
    // segments.
    const float halfSpan = kPi / 12.0f * 0.72f;  // of the 30 degrees each segment owns
    fillShape(c, wholeCanvas(c), [&](float x, float y) { return sdCircle(x, y, cx, cy, std::min(cx, cy) - 4); },
              [&](float x, float y) {
                  // t runs from 0 at the centre to 1 at the rim. The cube keeps the shade nearly
                  // even inside, 0.48 alpha at half way against 0.55 in the middle, and lets it
                  // vanish at the rim.
                  const float t = std::hypot(x - cx, y - cy) / (std::min(cx, cy) - 4);
                  return rgb(6, 12, 26, 0.55f * (1.0f - t * t * t));
              });
    auto segment = [&](int k) {
        const float centre = static_cast<float>(k) * kPi / 6.0f;
        // Captured by value because the returned function outlives this call, and `centre` is a
        // local of it.
        return [=](float x, float y) {
            const float dx = x - cx, dy = y - cy;
            float d = std::atan2(dx, -dy) - centre;  // clockwise from the top
            // Brings the angle into -pi..pi. Segment 11 is centred at 330 degrees, where atan2
            // gives -30; the difference of -360 becomes 0 instead of a full turn.
            d = std::remainder(d, 2 * kPi);
            const float cap = thick / 2;
            const float a = std::fabs(std::hypot(dx, dy) - ring);
            // Distance along the arc past the straight part. That part is shortened by `cap`,
            // since the rounded ends add the same length back.
            const float b = ring * std::fabs(d) - (ring * halfSpan - cap);
            return std::hypot(std::max(a, 0.0f), std::max(b, 0.0f)) + std::min(std::max(a, b), 0.0f) - cap;
        };
    };
    const int head = p.param % 12;
    // Only the head glows, and it is drawn before the segments so that they stay crisp on top.
    glow(c, segment(head), withAlpha(theme::accent, 0.9f), 14, 1.3f);
    for (int k = 0; k < 12; ++k) {
        // In C++ the remainder of a negative number is negative, hence the added 12: head 1 and
        // segment 11 give -10, then 2 steps behind.
        const int behind = ((head - k) % 12 + 12) % 12;
        // The head gets 1, the next three 0.75, 0.5 and 0.25, and the rest 0, which is the plain
        // accent colour.
        const float t = behind < 4 ? 1.0f - static_cast<float>(behind) / 4.0f : 0.0f;
        fillShape(c, wholeCanvas(c), segment(k), mix(p.accent, p.fill, t));
    }
}

}  // namespace

void paintControl(const Picture& p, Canvas& c, TextPainter& text) {
    switch (p.kind) {
        case Kind::Tab: tab(p, c, text); break;
        case Kind::Button: button(p, c, text); break;
        case Kind::TabButton: tabButton(p, c, text); break;
        case Kind::Glyph: glyph(p, c); break;
        case Kind::Key: key(p, c, text); break;
        case Kind::LetterPopup: letterPopup(p, c, text); break;
        case Kind::PopupHint: popupHint(p, c); break;
        case Kind::Spinner: spinner(p, c); break;
        default: break;
    }
}

}  // namespace picgen
