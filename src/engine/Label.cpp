#include "engine/Label.h"

#include <algorithm>

#include "engine/TextureCache.h"

namespace engine {

std::shared_ptr<Label> Label::create(TextureCache& textures, const std::string& text, const std::string& font,
                                     float size, Size box, HAlign align) {
    TextRequest request{text, font, size, box.width, box.height, align};
    return std::make_shared<Label>(textures, std::move(request));
}

Label::Label(TextureCache& textures, TextRequest request) : textures_(textures), request_(std::move(request)) {
    setAnchorPoint({0.5f, 0.5f});
    render();
}

void Label::setResident(bool resident) {
    if (resident == resident_) return;
    resident_ = resident;
    if (!resident) {
        texture_.reset();
        return;
    }
    render();
}

void Label::render() {
    if (!resident_) {
        // Rendered when it is made resident; the size waits until then.
        texture_.reset();
        return;
    }
    texture_ = textures_.text(request_);
    float w = request_.boxWidth, h = request_.boxHeight;
    if (w <= 0) w = texture_ ? static_cast<float>(texture_->width()) : 0;
    if (h <= 0) h = texture_ ? static_cast<float>(texture_->height()) : 0;
    setContentSize({w, h});
    markContentChanged();
}

void Label::setString(const std::string& text) {
    if (text == request_.text) return;
    request_.text = text;
    render();
}

void Label::setDimensions(Size box) {
    if (box.width == request_.boxWidth && box.height == request_.boxHeight) return;
    request_.boxWidth = box.width;
    request_.boxHeight = box.height;
    render();
}

void Label::setAlignment(HAlign align) {
    if (align == request_.align) return;
    request_.align = align;
    render();
}

void Label::draw(Graphics& g, const Affine& world, std::uint8_t opacity) const {
    if (!texture_) return;
    // The rendered text fills the box's width (the backend aligned it) and hangs from the
    // box's top; text taller than the box is cut at the box's bottom.
    Size s = contentSize();
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    float w = std::min(tw, s.width), h = std::min(th, s.height);
    float x = 0;
    if (request_.boxWidth > 0 && tw < s.width) {
        if (request_.align == HAlign::Center) x = (s.width - tw) / 2;
        if (request_.align == HAlign::Right) x = s.width - tw;
    }
    Rect source{0, 0, w, h};
    Rect local{x, s.height - h, w, h};
    g.drawTexture(*texture_, source, world.apply(local), color(), opacity);
}

} // namespace engine
