#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "picgen/Canvas.h"

namespace picgen {

enum class Align { Left, Centre, Right };

struct TextSize {
    int width = 0, height = 0;
};

struct TextStyle {
    int size = 32;
    Rgba colour = rgb(255, 255, 255);
    bool bold = false;
    // A soft dark shadow under the glyphs, for text that sits on light or busy ground.
    float shadow = 0.0f;
    // A halo in the glow colour, for lit captions.
    int glowRadius = 0;
    Rgba glowColour = rgb(0, 174, 255, 0.0f);
};

// Draws UTF-8 text with SDL_ttf in a font that covers Chinese, found through fontconfig.
// Text is placed by its ink (the pixels the glyphs really cover), so captions sit visually
// centred whatever the font's ascent and descent.
class TextPainter {
public:
    explicit TextPainter(std::string fontFile);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // The file of the installed font that fontconfig prefers for simplified Chinese.
    // Throws when there is none.
    static std::string findChineseFont();

    const std::string& fontFile() const { return fontFile_; }

    // Width and height of the ink of `text`.
    TextSize measure(const std::string& text, const TextStyle& style);

    // Places the ink box: horizontally by `align` relative to x, vertically centred on cy.
    void draw(Canvas& canvas, const std::string& text, const TextStyle& style, float x, float cy,
              Align align = Align::Centre);

    // Several lines, `lineHeight` apart, the block vertically centred on cy.
    void drawLines(Canvas& canvas, const std::vector<std::string>& lines, const TextStyle& style, float x,
                   float cy, float lineHeight, Align align = Align::Centre);

private:
    struct Ink;
    Ink render(const std::string& text, const TextStyle& style);
    TTF_Font* font(int size);

    std::string fontFile_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace picgen
