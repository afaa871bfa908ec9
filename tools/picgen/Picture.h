#pragma once

#include <string_view>
#include <vector>

#include "picgen/Color.h"

namespace picgen {

// What a picture is, which decides how it is drawn.
enum class Kind {
    ScreenBackground,   // full-screen backdrop of every scene
    Splash,             // start logo shown while the portal loads
    Logo,               // brand mark and name for the top-left corner
    PlaceholderLogo,    // brand mark on transparent ground, laid over poster placeholders
    PosterPlaceholder,  // empty poster card
    FocusFrame,         // glowing frame round a poster's place inside the cell, transparent centre
    EdgeFrame,          // bright frame along the edges, for pictures stretched beyond a tile
    Highlight,          // lit rounded plate behind a focused or chosen caption
    CurrentMark,        // quiet plate with an accent bar: the title bar's current page
    Panel,              // dark rounded box (nine-slice friendly), optional title caption
    LightField,         // pale box that black text is written on
    ListRow,            // one row of a drop-down list
    Tab,                // caption on transparent ground, for the title bar
    Button,             // rounded button with icon and caption; lit or plain
    TabButton,          // a button of the detail scenes' tab row, whose lit look serves twice
    Badge,              // small tag with a caption
    Line,               // thin line fading at both ends; vertical when taller than wide
    Overlay,            // translucent veil over the whole screen
    FilterBackdrop,     // the filter overlay's panel with its row captions
    Glyph,              // a lone icon on transparent ground
    Key,                // keypad key: digit and letters, a caption, or an icon; lit or plain
    LetterPopup,        // cross of a key's digit and letters
    PopupHint,          // one lit cell of the letter cross
    Spinner,            // one frame of the loading ring
    TextPanel,          // panel with a title and lines of text
    Notes,              // lines of text on transparent ground
    ProgressTrack,
    ProgressBar,
    TestPattern,        // debug marker
    Shade,              // dark plate behind small text on posters
};

enum class Icon {
    None,
    Play,
    Star,
    Plus,
    Info,
    Person,
    ThumbUp,
    Clock,
    Magnifier,
    Clear,
    ChevronDown,
    ChevronRight,
    TriangleDown,
};

// One shipped picture. `caption` is the text the picture shows (empty for none); `detail`
// is a second text whose meaning depends on the kind (the letters of a key, the body lines of
// a panel separated by '\n', a sub-title). `param` is kind-specific too (the frame of the
// spinner, the cell of a pop-up hint, a corner radius or an inset).
struct Picture {
    std::string_view path;
    int width;
    int height;
    Kind kind;
    std::string_view caption = {};
    std::string_view detail = {};
    Icon icon = Icon::None;
    bool lit = false;
    int param = 0;
    Rgba fill = {};
    Rgba accent = {};
};

// Every picture the portal ships, in a fixed order.
const std::vector<Picture>& pictures();

}  // namespace picgen
