#include "catalog/PictureMaker.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace catalog {

namespace {

std::string findChineseFont() {
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        FcLangSet* langs = nullptr;
        bool coversChinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                             FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
        if (coversChinese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    struct stat st {};
    if (!path.empty() && stat(path.c_str(), &st) != 0) path.clear();
    return path;
}

// An SDL stream that appends everything written to a string, so that the JPEG never
// touches the disk.
SDL_RWops* stringWriter(std::string* out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

void drawCentred(SDL_Surface* dst, TTF_Font* f, const std::string& text, int centreY, SDL_Color colour) {
    if (!f || text.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), colour);
    if (!s) return;
    SDL_Rect at{(dst->w - s->w) / 2, centreY - s->h / 2, s->w, s->h};
    SDL_BlitSurface(s, nullptr, dst, &at);
    SDL_FreeSurface(s);
}

}  // namespace

PictureMaker::PictureMaker() {
    fontPath_ = findChineseFont();
    ttfUp_ = TTF_Init() == 0;
    if (!ttfUp_) fontPath_.clear();
}

PictureMaker::~PictureMaker() {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (ttfUp_) TTF_Quit();
}

TTF_Font* PictureMaker::font(int size) {
    if (fontPath_.empty()) return nullptr;
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), size);
    fonts_[size] = f;
    return f;
}

uint32_t PictureMaker::colourFor(uint32_t key) {
    // Spread the key over the hue circle; keep the colours dark enough for white text.
    key ^= key >> 16;
    key *= 0x7feb352du;
    key ^= key >> 15;
    const int hue = static_cast<int>(key % 360);
    const int v = 150 + static_cast<int>((key >> 9) % 60), lo = 40 + static_cast<int>((key >> 17) % 40);
    const int sector = hue / 60, f = hue % 60;
    const int rise = lo + (v - lo) * f / 60, fall = v - (v - lo) * f / 60;
    int r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = v, g = rise, b = lo; break;
        case 1: r = fall, g = v, b = lo; break;
        case 2: r = lo, g = v, b = rise; break;
        case 3: r = lo, g = fall, b = v; break;
        case 4: r = rise, g = lo, b = v; break;
        default: r = v, g = lo, b = fall; break;
    }
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

std::string PictureMaker::jpeg(int width, int height, const std::string& caption, const std::string& subtitle,
                               uint32_t colourKey) {
    std::string out;
    if (width <= 0 || height <= 0) return out;
    std::lock_guard<std::mutex> lock(mutex_);
    SDL_Surface* card = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!card) return out;
    const uint32_t rgb = colourFor(colourKey);
    SDL_FillRect(card, nullptr, SDL_MapRGB(card->format, rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff));
    // A darker band along the bottom, as on a printed poster.
    SDL_Rect band{0, height - height / 5, width, height / 5};
    SDL_FillRect(card, &band, SDL_MapRGB(card->format, (rgb >> 16 & 0xff) / 2, (rgb >> 8 & 0xff) / 2, (rgb & 0xff) / 2));

    const SDL_Color white{255, 255, 255, 255};
    int size = std::clamp(std::min(height / 6, width / 4), 8, 160);
    TTF_Font* f = font(size);
    for (int w = 0, h = 0; f && size > 8 && TTF_SizeUTF8(f, caption.c_str(), &w, &h) == 0 && w > width * 9 / 10;) {
        size = size * 9 / 10;
        f = font(size);
    }
    drawCentred(card, f, caption, height * 2 / 5, white);
    drawCentred(card, font(std::clamp(std::min(height / 14, width / 10), 8, 40)), subtitle, height - height / 10, white);

    if (SDL_RWops* rw = stringWriter(&out)) {
        if (IMG_SaveJPG_RW(card, rw, 1, 85) != 0) out.clear();
    }
    SDL_FreeSurface(card);
    return out;
}

}  // namespace catalog
