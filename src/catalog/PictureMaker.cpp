#include "catalog/PictureMaker.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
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

SDL_Color sdlColour(uint32_t rgb) {
    return SDL_Color{static_cast<Uint8>(rgb >> 16 & 0xff), static_cast<Uint8>(rgb >> 8 & 0xff),
                     static_cast<Uint8>(rgb & 0xff), 255};
}

int textWidth(TTF_Font* f, const std::string& text) {
    int w = 0, h = 0;
    return f && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 ? w : 1 << 20;
}

// The caption cut in two near its middle: at the space closest to it, else between two
// characters.
std::pair<std::string, std::string> halves(const std::string& text) {
    std::vector<size_t> starts;  // where each character begins
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (const size_t space = text.find(' '); space != std::string::npos) {
        size_t best = space;
        for (size_t i = space; i != std::string::npos; i = text.find(' ', i + 1))
            if (std::abs(static_cast<long>(i) - static_cast<long>(text.size() / 2)) <
                std::abs(static_cast<long>(best) - static_cast<long>(text.size() / 2)))
                best = i;
        return {text.substr(0, best), text.substr(best + 1)};
    }
    const size_t cut = starts[(starts.size() + 1) / 2];
    return {text.substr(0, cut), text.substr(cut)};
}

size_t characterCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// The channel's share of light, as sRGB screens show it.
double linear(uint32_t channel) {
    const double c = static_cast<double>(channel) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(uint32_t rgb) {
    return 0.2126 * linear(rgb >> 16 & 0xff) + 0.7152 * linear(rgb >> 8 & 0xff) + 0.0722 * linear(rgb & 0xff);
}

// The darker band along the bottom of a card, as on a printed poster.
uint32_t bandColourOf(uint32_t rgb) { return (rgb >> 1) & 0x7f7f7f; }

// A card of one colour with the darker band along its bottom; null when it cannot be made.
SDL_Surface* filledCard(int width, int height, uint32_t rgb) {
    SDL_Surface* card = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!card) return nullptr;
    SDL_FillRect(card, nullptr, SDL_MapRGB(card->format, rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff));
    const uint32_t bandRgb = bandColourOf(rgb);
    SDL_Rect band{0, height - height / 5, width, height / 5};
    SDL_FillRect(card, &band, SDL_MapRGB(card->format, bandRgb >> 16 & 0xff, bandRgb >> 8 & 0xff, bandRgb & 0xff));
    return card;
}

// The card as JPEG bytes, empty when it cannot be encoded; the card is freed.
std::string encodedJpeg(SDL_Surface* card) {
    std::string out;
    if (SDL_RWops* rw = stringWriter(&out)) {
        if (IMG_SaveJPG_RW(card, rw, 1, 85) != 0) out.clear();
    }
    SDL_FreeSurface(card);
    return out;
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
    // Spread the key over the hue circle, at middling lightness; the text takes whichever of
    // black and white reads better on the result.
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

double PictureMaker::contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t PictureMaker::textColourOn(uint32_t background) {
    constexpr uint32_t kWhite = 0xffffff, kBlack = 0x000000;
    return contrast(kWhite, background) >= contrast(kBlack, background) ? kWhite : kBlack;
}

PictureMaker::CaptionLayout PictureMaker::layoutCaption(int width, int height, const std::string& caption) {
    std::lock_guard<std::mutex> lock(mutex_);
    return layoutCaptionLocked(width, height, caption);
}

PictureMaker::CaptionLayout PictureMaker::layoutCaptionLocked(int width, int height, const std::string& caption) {
    CaptionLayout out;
    if (caption.empty() || fontPath_.empty()) return out;
    const int start = std::clamp(std::min(height / 6, width / 4), 8, 160), room = width * 9 / 10;
    // The largest size, from `start` down, at which every line fits the card's width.
    auto fit = [&](const std::vector<std::string>& lines) {
        int size = start;
        for (;;) {
            bool fits = true;
            for (const auto& line : lines) fits = fits && textWidth(font(size), line) <= room;
            if (fits || size <= 8) return size;
            size = std::max(8, size * 9 / 10);
        }
    };
    out.lines = {caption};
    out.size = fit(out.lines);
    // Too small to read at three metres: two lines of larger text, if they fit the card.
    if (out.size < start * 3 / 4 && characterCount(caption) >= 2) {
        auto [first, second] = halves(caption);
        std::vector<std::string> two = {first, second};
        const int size = fit(two);
        TTF_Font* f = font(size);
        if (size > out.size && f && 2 * TTF_FontLineSkip(f) <= height * 11 / 20) {
            out.lines = std::move(two);
            out.size = size;
        }
    }
    return out;
}

std::string PictureMaker::jpeg(int width, int height, const std::string& caption, const std::string& subtitle,
                               uint32_t colourKey) {
    if (width <= 0 || height <= 0) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t rgb = colourFor(colourKey), bandRgb = bandColourOf(rgb);
    SDL_Surface* card = filledCard(width, height, rgb);
    if (!card) return {};

    const CaptionLayout layout = layoutCaptionLocked(width, height, caption);
    if (TTF_Font* f = layout.size > 0 ? font(layout.size) : nullptr) {
        const int skip = TTF_FontLineSkip(f), lines = static_cast<int>(layout.lines.size());
        for (int i = 0; i < lines; ++i)
            drawCentred(card, f, layout.lines[static_cast<size_t>(i)], height * 2 / 5 + (2 * i - (lines - 1)) * skip / 2,
                        sdlColour(textColourOn(rgb)));
    }
    // The kind of thing, in the band: large enough to read from the sofa, smaller if long.
    int subSize = std::clamp(std::min(height / 10, width / 6), 8, 44);
    while (subSize > 16 && textWidth(font(subSize), subtitle) > width * 9 / 10) subSize = subSize * 9 / 10;
    drawCentred(card, font(subSize), subtitle, height - height / 10, sdlColour(textColourOn(bandRgb)));
    return encodedJpeg(card);
}

std::string PictureMaker::backdropJpeg(int width, int height, const std::string& caption, const std::string& subtitle,
                                       uint32_t colourKey) {
    if (width <= 0 || height <= 0) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t rgb = colourFor(colourKey);
    SDL_Surface* card = filledCard(width, height, rgb);
    if (!card) return {};
    // The name and the blurb stand in the upper third; the lower half belongs to the row
    // of titles that the topic scene lays over it, and the names under that row to the band.
    const SDL_Color text = sdlColour(textColourOn(rgb));
    int size = std::clamp(height / 8, 8, 160);
    while (size > 16 && textWidth(font(size), caption) > width * 9 / 10) size = size * 9 / 10;
    drawCentred(card, font(size), caption, height / 5, text);
    int subSize = std::clamp(height / 20, 8, 60);
    while (subSize > 16 && textWidth(font(subSize), subtitle) > width * 9 / 10) subSize = subSize * 9 / 10;
    drawCentred(card, font(subSize), subtitle, height / 5 + size * 3 / 4 + subSize, text);
    return encodedJpeg(card);
}

std::string PictureMaker::labelPng(int width, int height, const std::string& text) {
    std::string out;
    if (width <= 0 || height <= 0) return out;
    std::lock_guard<std::mutex> lock(mutex_);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!picture) return out;
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 0, 0, 0, 0));
    int size = std::max(8, height * 3 / 4);
    while (size > 8 && textWidth(font(size), text) > width * 19 / 20) size = std::max(8, size * 9 / 10);
    if (TTF_Font* f = font(size)) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            // Copied as it is, alpha and all: blending onto the clear picture would darken the edges.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect at{(width - s->w) / 2, (height - s->h) / 2, s->w, s->h};
            SDL_BlitSurface(s, nullptr, picture, &at);
            SDL_FreeSurface(s);
        }
    }
    if (SDL_RWops* rw = stringWriter(&out)) {
        if (IMG_SavePNG_RW(picture, rw, 1) != 0) out.clear();
    }
    SDL_FreeSurface(picture);
    return out;
}

}  // namespace catalog
