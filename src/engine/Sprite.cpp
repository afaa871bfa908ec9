/*
 * Draws pictures from the texture cache as plain sprites, nine-slice panels and partly filled
 * bars. The texture, its source rectangle and the content size are kept by the setters, and the
 * draw methods only read them, mapping the content rectangle to the screen. A sprite can let its
 * texture go while it stays laid out and take it back later, at once if the picture is still held
 * somewhere, or else through a request answered by a callback. A counter raised whenever the
 * picture or residency changes makes late answers to old requests drop out.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Graphics.h"
#include "engine/TextureCache.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(TextureCache& textures, const std::string& name) {
    return std::make_shared<Sprite>(textures, name);
}

std::shared_ptr<Sprite> Sprite::create(TextureCache& textures, const std::string& name, const Rect& textureRect) {
    auto sprite = std::make_shared<Sprite>(textures, name);
    sprite->setTextureRect(textureRect);
    return sprite;
}

Sprite::Sprite(TextureCache& textures, const std::string& name) : textures_(textures) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(name);
}

std::shared_ptr<Sprite> Sprite::createNotResident(TextureCache& textures, const std::string& name) {
    return std::shared_ptr<Sprite>(new Sprite(textures, name, NotResident{}));
}

// Takes the name without loading anything, so a sprite that is given no size meanwhile gets one
// from the file in setResident(true).
Sprite::Sprite(TextureCache& textures, const std::string& name, NotResident) : textures_(textures), name_(name) {
    setAnchorPoint({0.5f, 0.5f});
    resident_ = false;
}

void Sprite::setResident(bool resident) {
    if (resident == resident_) return;
    resident_ = resident;
    // With request 1 pending, letting go makes this 2 and asking again 3, so the answer to 1 no
    // longer matches and is ignored.
    const std::uint32_t asked = ++asked_;
    if (!resident) {
        // Held weakly from here: the sprite no longer keeps the picture alive, but can take it
        // back if something else does.
        letGo_ = texture_;
        letGoStamp_ = textures_.pictureStamp();
        textures_.letGo(texture_);
        texture_.reset();
        return;
    }
    // A picture still alive from before a change of the stamp is not reused but requested again.
    if (auto kept = letGo_.lock(); kept && letGoStamp_ == textures_.pictureStamp()) {
        texture_ = std::move(kept);
        markContentChanged();
        return;
    }
    if (textureRect_.empty()) {
        // Never read: the file gives the size now, for whoever lays the sprite out.
        Size declared;
        if (!textures_.declaredSize(name_, &declared)) return;
        textureRect_ = {0, 0, declared.width, declared.height};
        setContentSize(declared);
    }
    // The request does not own the sprite, which may be gone when the answer comes. The sprite
    // must be held by a shared_ptr, or this pointer is empty and the answer is dropped.
    std::weak_ptr<Node> weak = weak_from_this();
    textures_.request(name_, [weak, asked](const std::shared_ptr<Texture>& texture) {
        auto node = weak.lock();
        if (!node) return;
        auto& self = static_cast<Sprite&>(*node);
        if (self.asked_ != asked) return; // let go of again, or asked again, since
        self.texture_ = texture;
        // The file was replaced by a picture of another size since its size was read.
        const Rect whole{0, 0, texture ? static_cast<float>(texture->width()) : 0,
                         texture ? static_cast<float>(texture->height()) : 0};
        // Only a rectangle that reaches past the new picture is replaced; one that still fits,
        // such as a part set by setTextureRect, stays.
        if (texture && (self.textureRect_.right() > whole.w || self.textureRect_.top() > whole.h)) {
            self.textureRect_ = whole;
            self.setContentSize({whole.w, whole.h});
        }
        self.markContentChanged();
    });
}

bool Sprite::setTexture(const std::string& name) {
    auto texture = textures_.get(name);
    Rect full;
    if (texture) full = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    setTexture(name, texture, full);
    return texture != nullptr;
}

void Sprite::setTexture(const std::string& name, const std::shared_ptr<Texture>& texture, const Rect& textureRect) {
    ++asked_; // a picture asked for before is not this one
    letGo_.reset();
    name_ = name;
    texture_ = texture;
    resident_ = true;
    textureRect_ = textureRect;
    setContentSize({textureRect.w, textureRect.h});
    markContentChanged();
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize({rect.w, rect.h});
    markContentChanged();
}

void Sprite::draw(Graphics& g, const Affine& world, std::uint8_t opacity) const {
    if (!texture_) return;
    Size s = contentSize();
    g.drawTexture(*texture_, textureRect_, world.apply(Rect{0, 0, s.width, s.height}), color(), opacity);
}

// Any part of an opaque picture, stretched or sliced over the content rectangle, covers it.
bool Sprite::hidesWhatIsUnder(std::uint8_t opacity) const {
    return texture_ && texture_->opaque() && opacity == 255 && color() == kWhite && !textureRect_.empty();
}

std::shared_ptr<NineSliceSprite> NineSliceSprite::create(TextureCache& textures, const std::string& name) {
    return std::make_shared<NineSliceSprite>(textures, name);
}

NineSliceSprite::NineSliceSprite(TextureCache& textures, const std::string& name) : Sprite(textures, name) {}

void NineSliceSprite::draw(Graphics& g, const Affine& world, std::uint8_t opacity) const {
    if (!texture_) return;
    const Rect& src = textureRect_;
    Size s = contentSize();
    // Corners are a third of the picture, shrunk when the target is smaller than two corners.
    float cw = std::min(src.w / 3, s.width / 2), ch = std::min(src.h / 3, s.height / 2);
    // A 30 by 30 picture on a 100 by 50 target keeps 10 by 10 corners, and its middle stretches to
    // 80 by 30. On a target 12 wide, cw is 6 and the middle column, left without width, is skipped
    // below.
    float srcX[4] = {src.x, src.x + cw, src.right() - cw, src.right()};
    float srcY[4] = {src.y, src.y + ch, src.top() - ch, src.top()}; // top-left origin, downwards
    float dstX[4] = {0, cw, s.width - cw, s.width};
    float dstY[4] = {s.height, s.height - ch, ch, 0}; // bottom-left origin, so rows run downwards
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect source{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            Rect local{dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]};
            if (source.empty() || local.empty()) continue;
            g.drawTexture(*texture_, source, world.apply(local), color(), opacity);
        }
    }
}

std::shared_ptr<ProgressBar> ProgressBar::create(TextureCache& textures, const std::string& name) {
    return std::make_shared<ProgressBar>(textures, name);
}

ProgressBar::ProgressBar(TextureCache& textures, const std::string& name) : Sprite(textures, name) {}

void ProgressBar::setPercentage(float percent) {
    // NaN has to go before the comparison below: clamp would let it through, and it would differ
    // from itself on every call.
    percent = std::clamp(std::isfinite(percent) ? percent : 0.0f, 0.0f, 100.0f);
    if (percent == percent_) return;
    percent_ = percent;
    markContentChanged();
}

void ProgressBar::draw(Graphics& g, const Affine& world, std::uint8_t opacity) const {
    if (!texture_ || percent_ <= 0) return;
    float f = percent_ / 100;
    Size s = contentSize();
    // Source and target are cut by the same fraction, so the picture is uncovered, not squeezed:
    // at 25 percent a bar 200 wide shows the left quarter of its picture over 50.
    Rect source{textureRect_.x, textureRect_.y, textureRect_.w * f, textureRect_.h};
    g.drawTexture(*texture_, source, world.apply(Rect{0, 0, s.width * f, s.height}), color(), opacity);
}

} // namespace engine
