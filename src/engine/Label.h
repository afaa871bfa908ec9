#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/Forward.h"
#include "engine/Graphics.h"
#include "engine/Node.h"

namespace engine {

class TextureCache;

// UTF-8 text in a named font. Without a box it is one line at its natural width; with a
// box it wraps inside the box's width, is aligned in it (hanging from the box's top unless
// told otherwise), and what does not fit is cut.
//
// A label holds, measures and renders at most kMaxCharacters characters of its text, cut
// on a character boundary: more than the widest line on screen can show, and few enough
// that a title of megabytes cannot take gigabytes of pixels.
class Label : public Node {
public:
    static constexpr std::size_t kMaxCharacters = 4096;

    static std::shared_ptr<Label> create(TextureCache& textures, const std::string& text, const std::string& font,
                                         float size, Size box = {}, HAlign align = HAlign::Left);
    Label(TextureCache& textures, TextRequest request);
    const char* kind() const override { return "Label"; }

    void setString(const std::string& text);
    // The text as the label shows it, cut to kMaxCharacters.
    const std::string& string() const { return request_.text; }
    const std::string& fontName() const { return request_.font; }
    float fontSize() const { return request_.size; }
    void setDimensions(Size box);
    void setAlignment(HAlign align);
    void setVerticalAlignment(VAlign align);
    // Where the rendered text lies, in the label's own coordinates (bottom-left origin).
    Rect textRect() const;

    bool drawsSelf() const override { return texture_ != nullptr; }
    void draw(Graphics& g, const Affine& world, std::uint8_t opacity) const override;
    // A label that is not resident holds no rendered text. Made resident again, it takes
    // back the text it let go of if that is still about, else has it rendered: off the UI
    // thread when its text is the one it last showed (it draws it from the frame after),
    // at once otherwise. Its size does not change.
    void setResident(bool resident) override;

private:
    void render();
    bool resident_ = true;

    TextureCache& textures_;
    TextRequest request_;
    VAlign verticalAlign_ = VAlign::Top;
    std::shared_ptr<Texture> texture_;
    // The rendered text it let go of, taken back as it is if it is still about.
    std::weak_ptr<Texture> letGo_;
    // Its size is that of the text it holds (it was rendered since the text last changed).
    bool sized_ = false;
    // Counts the times it asked for its text, so that only the answer to the last is taken.
    std::uint32_t asked_ = 0;
};

} // namespace engine
