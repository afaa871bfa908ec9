#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace catalog {

// Draws the demo pictures: a coloured card with a caption, encoded as JPEG. The font is
// found through fontconfig (one that covers Chinese); without one the cards carry no text.
class PictureMaker {
public:
    // How a caption is set on a card: its size in pixels and its lines (one, or two when a
    // single line would be too small to read from the sofa).
    struct CaptionLayout {
        int size = 0;
        std::vector<std::string> lines;
    };

    PictureMaker();
    ~PictureMaker();
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    bool hasFont() const { return !fontPath_.empty(); }
    const std::string& fontPath() const { return fontPath_; }

    // JPEG bytes of a width×height card; the colour follows from colourKey, so different
    // things get different colours and the same thing always the same. Empty on failure.
    std::string jpeg(int width, int height, const std::string& caption, const std::string& subtitle,
                     uint32_t colourKey);
    // JPEG bytes of a full-screen backdrop in the card's colour, with the caption and the
    // subtitle in its upper third, clear of what a screen lays over its lower half.
    std::string backdropJpeg(int width, int height, const std::string& caption, const std::string& subtitle,
                             uint32_t colourKey);
    // PNG bytes of a transparent width×height picture holding the text in white, centred
    // and as large as fits: a stand-in for a shipped picture such as a logo. Empty on failure.
    std::string labelPng(int width, int height, const std::string& text);

    // The colour that jpeg() fills a card with, as 0xRRGGBB.
    static uint32_t colourFor(uint32_t colourKey);
    // Black or white, whichever reads better on `background` (both 0xRRGGBB): the contrast
    // is then at least 4.58 : 1.
    static uint32_t textColourOn(uint32_t background);
    // The contrast ratio of two colours (0xRRGGBB), from 1 to 21, as screen readability is
    // commonly measured.
    static double contrast(uint32_t a, uint32_t b);

    CaptionLayout layoutCaption(int width, int height, const std::string& caption);

private:
    TTF_Font* font(int size);
    CaptionLayout layoutCaptionLocked(int width, int height, const std::string& caption);

    std::mutex mutex_;  // SDL_ttf is not safe for concurrent use
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    bool ttfUp_ = false;
};

}  // namespace catalog
