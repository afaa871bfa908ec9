#pragma once

#include <memory>
#include <string>

#include "engine/Forward.h"
#include "engine/Graphics.h"
#include "engine/Node.h"

namespace engine {

class TextureCache;

// UTF-8 text in a named font. Without a box it is one line at its natural width; with a
// box it wraps inside the box's width, is aligned in it, and what does not fit is cut.
class Label : public Node {
public:
    static std::shared_ptr<Label> create(TextureCache& textures, const std::string& text, const std::string& font,
                                         float size, Size box = {}, HAlign align = HAlign::Left);
    Label(TextureCache& textures, TextRequest request);
    const char* kind() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& string() const { return request_.text; }
    const std::string& fontName() const { return request_.font; }
    float fontSize() const { return request_.size; }
    void setDimensions(Size box);
    void setAlignment(HAlign align);

    bool drawsSelf() const override { return texture_ != nullptr; }
    void draw(Graphics& g, const Affine& world, std::uint8_t opacity) const override;
    // A label that is not resident holds no rendered text; it renders it again when it is
    // made resident. Its size does not change.
    void setResident(bool resident) override;

private:
    void render();
    bool resident_ = true;

    TextureCache& textures_;
    TextRequest request_;
    std::shared_ptr<Texture> texture_;
};

} // namespace engine
