/*
 * Turns one table entry into a finished surface: render makes the canvas, paint passes it to the
 * painter of the kind's family, and the result is converted to 8 bits.
 */
#include "picgen/Paint.h"

namespace picgen {

void paint(const Picture& p, Canvas& c, TextPainter& text) {
    // There is no default, so a kind missing here leaves the canvas clear. A new kind also needs a
    // case in its family's painter: paintControl, for one, ignores kinds it does not know.
    switch (p.kind) {
        case Kind::ScreenBackground:
        case Kind::Splash:
        case Kind::Logo:
        case Kind::PlaceholderLogo:
        case Kind::PosterPlaceholder:
        case Kind::Overlay:
        case Kind::FilterBackdrop: paintGround(p, c, text); return;
        case Kind::FocusFrame:
        case Kind::EdgeFrame:
        case Kind::Highlight:
        case Kind::CurrentMark:
        case Kind::Panel:
        case Kind::LightField:
        case Kind::ListRow:
        case Kind::Badge:
        case Kind::Line:
        case Kind::TextPanel:
        case Kind::Notes:
        case Kind::ProgressTrack:
        case Kind::ProgressBar:
        case Kind::TestPattern:
        case Kind::Shade: paintPlate(p, c, text); return;
        case Kind::Tab:
        case Kind::Button:
        case Kind::TabButton:
        case Kind::Glyph:
        case Kind::Key:
        case Kind::LetterPopup:
        case Kind::PopupHint:
        case Kind::Spinner: paintControl(p, c, text); return;
    }
}

SurfacePtr render(const Picture& picture, TextPainter& text) {
    // The canvas is local, so threads may render at once if each brings its own text painter.
    Canvas canvas(picture.width, picture.height);
    paint(picture, canvas, text);
    return canvas.toSurface();
}

}  // namespace picgen
