#include "engine/Label.h"

#include <algorithm>
#include <string_view>

#include "engine/TextureCache.h"

namespace engine {

namespace {

// The first `max` characters of UTF-8 text. Bytes that do not start a character belong
// to the one before; a run of them is cut too (no character is longer than four bytes).
std::string_view firstCharacters(std::string_view text, std::size_t max) {
    const std::size_t byteLimit = max * 4;
    std::size_t characters = 0, lastStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (i >= byteLimit) return text.substr(0, starts ? i : lastStart);
        if (!starts) continue;
        if (characters == max) return text.substr(0, i);
        ++characters;
        lastStart = i;
    }
    return text;
}

} // namespace

std::shared_ptr<Label> Label::create(TextureCache& textures, const std::string& text, const std::string& font,
                                     float size, Size box, HAlign align) {
    TextRequest request{text, font, size, box.width, box.height, align};
    return std::make_shared<Label>(textures, std::move(request));
}

Label::Label(TextureCache& textures, TextRequest request) : textures_(textures), request_(std::move(request)) {
    if (auto shown = firstCharacters(request_.text, kMaxCharacters); shown.size() < request_.text.size())
        request_.text.resize(shown.size());
    setAnchorPoint({0.5f, 0.5f});
    render();
}

void Label::setResident(bool resident) {
    if (resident == resident_) return;
    resident_ = resident;
    const std::uint32_t asked = ++asked_;
    if (!resident) {
        letGo_ = texture_;
        textures_.letGoText(texture_);
        texture_.reset();
        return;
    }
    if (auto kept = letGo_.lock()) {
        texture_ = std::move(kept);
        markContentChanged();
        return;
    }
    if (!sized_) {
        render();
        return;
    }
    std::weak_ptr<Node> weak = weak_from_this();
    textures_.requestText(request_, [weak, asked](const std::shared_ptr<Texture>& texture) {
        auto node = weak.lock();
        if (!node) return;
        auto& self = static_cast<Label&>(*node);
        if (self.asked_ != asked) return; // let go of again, or changed, since
        self.texture_ = texture;
        self.markContentChanged();
    });
}

void Label::render() {
    ++asked_; // whatever was asked for is of an older text
    if (!resident_) {
        // Rendered when it is made resident; the size waits until then.
        texture_.reset();
        letGo_.reset();
        sized_ = false;
        return;
    }
    texture_ = textures_.text(request_);
    sized_ = true;
    float w = request_.boxWidth, h = request_.boxHeight;
    if (w <= 0) w = texture_ ? static_cast<float>(texture_->width()) : 0;
    if (h <= 0) h = texture_ ? static_cast<float>(texture_->height()) : 0;
    setContentSize({w, h});
    markContentChanged();
}

void Label::setString(const std::string& text) {
    std::string_view shown = firstCharacters(text, kMaxCharacters);
    if (shown == request_.text) return;
    request_.text = shown;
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

void Label::setVerticalAlignment(VAlign align) {
    if (align == verticalAlign_) return;
    verticalAlign_ = align;
    markContentChanged();
}

Rect Label::textRect() const {
    if (!texture_) return {};
    // The rendered text fills the box's width (the backend aligned it); text taller than
    // the box is cut at the box's bottom.
    Size s = contentSize();
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    float w = std::min(tw, s.width), h = std::min(th, s.height);
    float x = 0;
    if (request_.boxWidth > 0 && tw < s.width) {
        if (request_.align == HAlign::Center) x = (s.width - tw) / 2;
        if (request_.align == HAlign::Right) x = s.width - tw;
    }
    float y = s.height - h;
    if (verticalAlign_ == VAlign::Center) y = (s.height - h) / 2;
    if (verticalAlign_ == VAlign::Bottom) y = 0;
    return {x, y, w, h};
}

void Label::draw(Graphics& g, const Affine& world, std::uint8_t opacity) const {
    if (!texture_) return;
    Rect local = textRect();
    Rect source{0, 0, local.w, local.h};
    g.drawTexture(*texture_, source, world.apply(local), color(), opacity);
}

} // namespace engine
