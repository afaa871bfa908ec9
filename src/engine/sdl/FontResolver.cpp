/*
 * Turns a font name into a file path through fontconfig, trying looser patterns until one gives a
 * file, and remembers the answer per name.
 */
#include "engine/sdl/FontResolver.h"

#include <fontconfig/fontconfig.h>

namespace engine::sdl {

namespace {

// 中 and 文: if a font has both, it is meant for Chinese text.
bool coversChinese(FcPattern* font) {
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) return false;
    return FcCharSetHasChar(charset, 0x4E2D) && FcCharSetHasChar(charset, 0x6587);
}

std::string match(const char* patternText, bool needChinese) {
    std::string out;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText));
    if (!pattern) return out;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    if (fonts) {
        // Candidates come best match first, so the first one with a file, and with Chinese when
        // needed, ends the walk.
        for (int i = 0; i < fonts->nfont && out.empty(); ++i) {
            FcChar8* file = nullptr;
            if (needChinese && !coversChinese(fonts->fonts[i])) continue;
            // The string belongs to the font set, so it is copied into `out` before the set is
            // destroyed.
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
                out = reinterpret_cast<const char*>(file);
        }
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    return out;
}

} // namespace

std::string FontResolver::fileFor(const std::string& fontName) {
    if (auto it = resolved_.find(fontName); it != resolved_.end()) return it->second;
    std::string file;
    // A name starting with a slash is taken as the path itself, and the lookups below are skipped.
    if (!fontName.empty() && fontName.front() == '/') file = fontName;
    if (file.empty()) file = match((fontName + ":lang=zh-cn").c_str(), true);
    if (file.empty()) file = match("sans-serif:lang=zh-cn", true);
    // Chinese coverage is given up only here, after both Chinese lookups found nothing.
    if (file.empty()) file = match(fontName.empty() ? "sans-serif" : fontName.c_str(), false);
    resolved_[fontName] = file;
    return file;
}

} // namespace engine::sdl
