/*
 * Rasterises UTF-8 strings into coverage maps and blends them onto a Canvas. A font path given to
 * the constructor is opened lazily, once per size, and the faces stay cached until the destructor.
 * measure, draw and drawLines all end up in render, which trims the text to its covered pixels, so
 * measuring and placing agree. The face cache and a face's style change outside the lock, so one
 * painter must not be used by two threads at once.
 */
#include "picgen/Text.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <stdexcept>

#include "picgen/Glow.h"

namespace picgen {

namespace {

// SDL_ttf shares one FreeType library among all fonts: opening and closing faces must not
// overlap, while drawing with faces of one's own may run on any thread.
std::mutex& faceLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// Row-major values from 0 to 1. Empty or blank text leaves the width at 0, which draw takes as
// nothing to do.
struct TextPainter::Ink {
    int width = 0, height = 0;  // of the ink box
    std::vector<float> alpha;   // coverage, width x height
};

TextPainter::TextPainter(std::string fontFile) : fontFile_(std::move(fontFile)) {
    const std::lock_guard<std::mutex> lock(faceLock());
    // Checked under the lock so that painters built at the same time cannot both initialise the
    // library.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
}

// Must run before TTF_Quit, since closing a face needs the library still alive.
TextPainter::~TextPainter() {
    const std::lock_guard<std::mutex> lock(faceLock());
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

std::string TextPainter::findChineseFont() {
    if (!FcInit()) throw std::runtime_error("fontconfig could not start");
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans:lang=zh-cn"));
    if (!pattern) throw std::runtime_error("fontconfig could not parse the font pattern");
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcLangSet* langs = nullptr;
        // FcFontMatch returns the nearest font even if it lacks the language, so coverage has to
        // be checked here.
        const bool coversChinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                                   FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
        // The path belongs to the match, so it is copied before the pattern is destroyed.
        if (coversChinese && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // The lookup is made once per run; fontconfig's caches are not needed afterwards.
    FcFini();
    if (file.empty()) throw std::runtime_error("no installed font covers Chinese (install fonts-wqy-microhei)");
    return file;
}

TTF_Font* TextPainter::font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    {
        const std::lock_guard<std::mutex> lock(faceLock());
        f = TTF_OpenFontIndex(fontFile_.c_str(), size, 0);
    }
    // Thrown before the cache is touched, so a failed size is tried afresh on the next call.
    if (!f) throw std::runtime_error("cannot open font " + fontFile_ + ": " + TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_.emplace(size, f);
    return f;
}

TextPainter::Ink TextPainter::render(const std::string& text, const TextStyle& style) {
    Ink ink;
    if (text.empty()) return ink;
    TTF_Font* f = font(style.size);
    // Bold and regular text of one size share a face, so the style is set on every call.
    TTF_SetFontStyle(f, style.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    SurfacePtr raw(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!raw) throw std::runtime_error(std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
    // RGBA32 fixes the byte order whatever the machine's endianness, which puts alpha at offset 3
    // of each pixel.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw std::runtime_error(std::string("SDL_ConvertSurfaceFormat: ") + SDL_GetError());

    // The box starts inverted, so the first covered pixel sets all four edges; ink in columns 3 to
    // 10 gives a width of 8.
    int minX = rgba->w, minY = rgba->h, maxX = -1, maxY = -1;
    auto alphaAt = [&](int x, int y) {
        return static_cast<const uint8_t*>(rgba->pixels)[static_cast<size_t>(y) * rgba->pitch + x * 4 + 3];
    };
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (alphaAt(x, y) > 0) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) return ink;  // only blanks
    ink.width = maxX - minX + 1;
    ink.height = maxY - minY + 1;
    ink.alpha.resize(static_cast<size_t>(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            ink.alpha[static_cast<size_t>(y) * ink.width + x] = static_cast<float>(alphaAt(x + minX, y + minY)) / 255.0f;
    return ink;
}

TextSize TextPainter::measure(const std::string& text, const TextStyle& style) {
    const Ink ink = render(text, style);
    return TextSize{ink.width, ink.height};
}

void TextPainter::draw(Canvas& canvas, const std::string& text, const TextStyle& style, float x, float cy,
                       Align align) {
    const Ink ink = render(text, style);
    if (ink.width == 0) return;
    float left = x;
    if (align == Align::Centre) left = x - static_cast<float>(ink.width) * 0.5f;
    if (align == Align::Right) left = x - static_cast<float>(ink.width);
    // Whole pixels let the coverage be copied without resampling: centred on x = 100, ink 31 wide
    // starts at 84.5, rounded to 85.
    const int ox = static_cast<int>(std::lround(left));
    const int oy = static_cast<int>(std::lround(cy - static_cast<float>(ink.height) * 0.5f));

    // Shadow and halo are blurred copies of the ink in a mask just large enough to hold them.
    auto layer = [&](int dx, int dy, int blurRadius, Rgba colour, float strength) {
        // Room for the blur to spread on each side: radius 8 pads by 18, so ink 31 wide needs a
        // mask 67 wide. The paint position takes the pad off again.
        const int pad = blurRadius * 2 + 2;
        Mask m(ink.width + 2 * pad, ink.height + 2 * pad);
        for (int y = 0; y < ink.height; ++y)
            for (int xx = 0; xx < ink.width; ++xx) m.at(xx + pad, y + pad) = ink.alpha[static_cast<size_t>(y) * ink.width + xx];
        m.blur(blurRadius);
        m.paint(canvas, colour, strength, ox + dx - pad, oy + dy - pad);
    };
    // Painted before the glyphs so they stay on top. Size 48 gives an offset of 2 and a blur of 4;
    // the minimums keep a shadow visible on small text.
    if (style.shadow > 0.0f) layer(0, std::max(1, style.size / 24), std::max(2, style.size / 10), rgb(0, 0, 0), style.shadow);
    if (style.glowRadius > 0 && style.glowColour.a > 0.0f) layer(0, 0, style.glowRadius, style.glowColour, 1.6f);

    for (int y = 0; y < ink.height; ++y)
        for (int xx = 0; xx < ink.width; ++xx)
            canvas.blend(ox + xx, oy + y, style.colour, ink.alpha[static_cast<size_t>(y) * ink.width + xx]);
}

void TextPainter::drawLines(Canvas& canvas, const std::vector<std::string>& lines, const TextStyle& style, float x,
                            float cy, float lineHeight, Align align) {
    const float first = cy - lineHeight * static_cast<float>(lines.size() - 1) * 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) draw(canvas, lines[i], style, x, first + lineHeight * static_cast<float>(i), align);
}

}  // namespace picgen
