/*
 * Paints the large surfaces and the marks: full-screen grounds, the start picture, the logos, the
 * empty poster card, the veil and the filter panel. paintGround picks one painter by the picture's
 * kind, and a kind that its switch doesn't list leaves the canvas untouched. The painters keep no
 * state between calls; they blend layer over layer, so the order of the calls is the stacking
 * order, with grounds and glows first and text or rims last. Text that has to line up with other
 * parts is measured before the parts that depend on its width are placed.
 */
#include "picgen/Paint.h"
#include "picgen/PaintKit.h"
#include "picgen/Theme.h"

namespace picgen {

namespace {

// The common ground of every screen: a deep vertical ramp, a cool light high up, a faint
// violet one low on the right, and darkened corners.
void screenGround(Canvas& c, Rgba top) {
    const Rect all = wholeCanvas(c);
    // A constant distance of -1 counts as deep inside a shape, so coverageOf gives 1 for each
    // pixel and the ramp covers the canvas without softened borders.
    fillShape(c, all, [](float, float) { return -1.0f; }, VerticalRamp{top, theme::groundBottom, 0, all.h});
    radialLight(c, all.w * 0.34f, all.h * 0.02f, all.w * 0.55f, rgb(0, 132, 220, 0.16f));
    radialLight(c, all.w * 0.88f, all.h * 0.95f, all.w * 0.38f, rgb(76, 60, 180, 0.08f));
    // `reach` is half the diagonal, so t runs from 0 at the centre to 1 in the corners. Nothing is
    // darkened up to t = 0.55; from there the square eases the shadow in without a visible ring.
    // At t = 0.775, v is 0.5 and the alpha 0.095, against 0.38 in the corner.
    const float cx = all.w / 2, cy = all.h / 2, reach = std::hypot(cx, cy);
    fillShape(c, all, [](float, float) { return -1.0f; }, [&](float x, float y) {
        const float t = std::hypot(x - cx, y - cy) / reach;
        const float v = std::clamp((t - 0.55f) / 0.45f, 0.0f, 1.0f);
        return rgb(0, 0, 0, 0.38f * v * v);
    });
}

void splash(const Picture& p, Canvas& c, TextPainter& text) {
    screenGround(c, p.fill);
    const auto lines = splitLines(p.detail);
    const float cy = c.height() * 0.30f;
    radialLight(c, c.width() * 0.5f, cy, c.width() * 0.32f, rgb(0, 160, 255, 0.16f));

    const TextStyle latin{.size = 120, .colour = theme::white, .bold = true, .shadow = 0.5f};
    const TextStyle han{.size = 92, .colour = theme::accentLight, .shadow = 0.5f, .glowRadius = 14,
                        .glowColour = rgb(0, 174, 255, 0.35f)};
    // Mark, caption and first detail line are centred as one row, so both texts are measured
    // before anything is placed. With widths of 400 and 200 the total is 840; on a canvas 1920
    // wide the mark starts at 540, the caption at 754 and the detail at 1180, ending at 1380.
    const float mark = 170, gap = 44, gap2 = 26;
    const float wLatin = static_cast<float>(text.measure(std::string(p.caption), latin).width);
    const float wHan = lines.empty() ? 0.0f : static_cast<float>(text.measure(lines[0], han).width);
    const float total = mark + gap + wLatin + gap2 + wHan;
    float x = c.width() * 0.5f - total / 2;
    // brandMark draws its plate without a glow, so the glow is laid down here first, with the same
    // 0.26 corner ratio to follow the plate's outline. The shape reads `x` by reference and so has
    // to be used before `x` moves on to the caption.
    glow(c, [&](float px, float py) { return sdRoundRect(px, py, Rect{x, cy - mark / 2, mark, mark}, mark * 0.26f); },
         withAlpha(theme::accent, 0.6f), 36, 1.0f);
    brandMark(c, Rect{x, cy - mark / 2, mark, mark});
    x += mark + gap;
    text.draw(c, std::string(p.caption), latin, x, cy, Align::Left);
    x += wLatin + gap2;
    if (!lines.empty()) text.draw(c, lines[0], han, x, cy, Align::Left);
    // The second detail line is a sub-title lower down; further lines are not drawn.
    if (lines.size() > 1)
        text.draw(c, lines[1], TextStyle{.size = 40, .colour = theme::textDim}, c.width() * 0.5f, c.height() * 0.74f);
}

void logo(const Picture& p, Canvas& c, TextPainter& text) {
    const float h = static_cast<float>(c.height());
    // The mark keeps 4 pixels free at the top, left and bottom. At a height of 100 it spans 4 to
    // 96 and the caption starts at 108, which leaves the same gap of 12 as between caption and
    // detail.
    const float mark = h - 8;
    brandMark(c, Rect{4, 4, mark, mark});
    const TextStyle latin{.size = static_cast<int>(h * 0.62f), .colour = theme::white, .bold = true, .shadow = 0.6f};
    const float x = mark + 16;
    text.draw(c, std::string(p.caption), latin, x, h / 2, Align::Left);
    const float w = static_cast<float>(text.measure(std::string(p.caption), latin).width);
    text.draw(c, std::string(p.detail), TextStyle{.size = static_cast<int>(h * 0.48f), .colour = theme::accentLight, .shadow = 0.6f},
              x + w + 12, h / 2, Align::Left);
}

void placeholderLogo(const Picture& p, Canvas& c) {
    // Kept small within a large square: the screens shrink it to 13 % on posters and
    // stretch it to a tile's shorter side on picture tiles.
    const float s = static_cast<float>(std::min(c.width(), c.height()));
    const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    // The ring's width straddles its radius: with s = 400 it runs from 95 to 105 pixels from the
    // centre, and the icon's box of 128 pixels fits within it.
    fillShape(c, wholeCanvas(c), [&](float x, float y) { return onEdge(sdCircle(x, y, cx, cy, s * 0.25f), s * 0.025f); }, p.fill);
    drawIcon(c, Icon::Play, Rect{cx - s * 0.16f, cy - s * 0.16f, s * 0.32f, s * 0.32f}, p.fill);
}

void posterPlaceholder(const Picture& p, Canvas& c) {
    const Rect all = wholeCanvas(c);
    const Rect body = all.inset(1);
    auto shape = [&](float x, float y) { return sdRoundRect(x, y, body, 12); };
    fillShape(c, all, shape, VerticalRamp{lighten(p.fill, 0.08f), darken(p.fill, 0.35f), 0, all.h});
    radialLight(c, all.w * 0.5f, all.h * 0.42f, all.w * 0.7f, rgb(0, 150, 255, 0.10f));
    // Adding 0.75 moves the outline inwards, so the rim covers distances from -1.45 to -0.05 and
    // stays within the card's edge.
    fillShape(c, all, [&](float x, float y) { return onEdge(shape(x, y) + 0.75f, 1.4f); }, withAlpha(p.accent, 0.45f));
}

void overlay(const Picture& p, Canvas& c) {
    const Rect all = wholeCanvas(c);
    fillShape(c, all, [](float, float) { return -1.0f; }, p.fill);
    if (c.width() < 400) return;  // the small one is stretched as nine-slice and must stay even
    const float cx = all.w / 2, cy = all.h / 2, reach = std::hypot(cx, cy);
    // Unlike the screen ground's corners, this darkening starts right at the centre: alpha is
    // about 0.09 halfway out and 0.35 in the corners.
    fillShape(c, all, [](float, float) { return -1.0f; }, [&](float x, float y) {
        const float t = std::hypot(x - cx, y - cy) / reach;
        return rgb(0, 0, 0, 0.35f * t * t);
    });
}

// The filter overlay's panel. Rows lie at fixed heights of the screen (design y of their
// bottoms: 525, 350, 175, 0, each 175 high); the captions sit just above each row's tiles.
void filterBackdrop(const Picture& p, Canvas& c, TextPainter& text) {
    const float H = static_cast<float>(c.height());
    // The canvas height shifts the rows but does not scale them. At a height of 1080, row(860) is
    // 220 and row(20) is 1060, so the panel is 840 high at any canvas height.
    auto row = [&](float designY) { return H - designY; };  // design y (up) to image y (down)
    const Rect panel{24, row(860), c.width() - 48.0f, row(20) - row(860)};
    glow(c, [&](float x, float y) { return sdRoundRect(x, y, panel, 28); }, rgb(0, 0, 0, 0.8f), 30, 1.0f);
    plainPlate(c, panel, 28, p.fill, withAlpha(p.accent, 0.45f));

    text.draw(c, std::string(p.caption), TextStyle{.size = 46, .colour = theme::white, .bold = true}, 90, row(812), Align::Left);
    text.draw(c, "确定键选择  返回键关闭", TextStyle{.size = 28, .colour = theme::textDim}, panel.x + panel.w - 50, row(812), Align::Right);
    // The larger of two distances is the overlap of two shapes: here a band 2 pixels high, cut to
    // 840 pixels on either side of the middle.
    fillShape(c, panel, [&](float x, float y) { return std::max(onEdge(y - row(770), 2.0f), std::fabs(x - c.width() / 2.0f) - 840); },
              HorizontalRamp{withAlpha(p.accent, 0.9f), withAlpha(p.accent, 0.1f), 90, panel.x + panel.w - 50});

    const auto captions = splitLines(p.detail);
    // Both tables are indexed by row and must keep the same length as the limit of 4 in the loop,
    // which drops surplus captions. A rule of 0 means none, as the first row already has the
    // title's line above it. The other captions sit 25 below their rule, such as 500 under 525.
    const float captionY[] = {722, 500, 325, 150};
    const float rule[] = {0, 525, 350, 175};
    for (size_t i = 0; i < captions.size() && i < 4; ++i) {
        if (rule[i] > 0)
            fillShape(c, panel, [&](float x, float y) { return std::max(onEdge(y - row(rule[i]), 1.0f), std::fabs(x - c.width() / 2.0f) - 870); },
                      rgb(255, 255, 255, 0.08f));
        const float cy = row(captionY[i]);
        fillShape(c, panel, [&](float x, float y) { return sdRoundRect(x, y, Rect{90, cy - 14, 6, 28}, 3); }, p.accent);
        text.draw(c, captions[i], TextStyle{.size = 32, .colour = theme::accentLight, .bold = true}, 108, cy, Align::Left);
    }
}

}  // namespace

void paintGround(const Picture& p, Canvas& c, TextPainter& text) {
    switch (p.kind) {
        case Kind::ScreenBackground: screenGround(c, p.fill); break;
        case Kind::Splash: splash(p, c, text); break;
        case Kind::Logo: logo(p, c, text); break;
        case Kind::PlaceholderLogo: placeholderLogo(p, c); break;
        case Kind::PosterPlaceholder: posterPlaceholder(p, c); break;
        case Kind::Overlay: overlay(p, c); break;
        case Kind::FilterBackdrop: filterBackdrop(p, c, text); break;
        default: break;
    }
}

}  // namespace picgen
