#pragma once

#include <memory>
#include <string>

#include "engine/Forward.h"
#include "engine/Node.h"

namespace engine {

class Texture;
class TextureCache;

// A picture from a file found along the search paths. A picture that cannot be had draws
// as nothing and has no size; the name is kept, so the UI dump still tells what was asked.
class Sprite : public Node {
public:
    static std::shared_ptr<Sprite> create(TextureCache& textures, const std::string& name);
    // Only the given region of the picture (pixels, top-left origin).
    static std::shared_ptr<Sprite> create(TextureCache& textures, const std::string& name, const Rect& textureRect);
    Sprite(TextureCache& textures, const std::string& name);
    const char* kind() const override { return "Sprite"; }

    // Replaces the picture; the sprite takes the new picture's size.
    bool setTexture(const std::string& name);
    void setTexture(const std::string& name, const std::shared_ptr<Texture>& texture, const Rect& textureRect);
    void setTextureRect(const Rect& rect);
    Rect textureRect() const { return textureRect_; }
    const std::string& imageName() const { return name_; }
    bool hasTexture() const { return texture_ != nullptr; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    TextureCache& textures() const { return textures_; }

    bool drawsSelf() const override { return texture_ != nullptr; }
    void draw(Graphics& g, const Affine& world, std::uint8_t opacity) const override;
    bool hidesWhatIsUnder(std::uint8_t opacity) const override;
    // A sprite that is not resident holds no pixels. Made resident, it asks for its picture
    // again and draws it from the frame after the picture has been decoded (at once when
    // the picture is at hand); a sprite made without one takes at once the size its file
    // declares. A picture that cannot be decoded draws nothing, and is logged.
    void setResident(bool resident) override;
    bool isResident() const { return resident_; }
    // A sprite for the picture `name` that reads nothing until it is made resident.
    static std::shared_ptr<Sprite> createNotResident(TextureCache& textures, const std::string& name);

protected:
    struct NotResident {};
    Sprite(TextureCache& textures, const std::string& name, NotResident);

    TextureCache& textures_;
    std::string name_;
    std::shared_ptr<Texture> texture_;
    Rect textureRect_;
    bool resident_ = true;
    // Counts the times it asked for its picture, so that only the answer to the last is taken.
    std::uint32_t asked_ = 0;
    // The picture it let go of, taken back as it is if it is still about and nothing was
    // forgotten since: a row scrolled back asks the cache for nothing.
    std::weak_ptr<Texture> letGo_;
    std::uint64_t letGoStamp_ = 0;
};

// A picture stretched to a size by nine slices: corners kept, edges stretched one way,
// the centre both ways.
class NineSliceSprite : public Sprite {
public:
    static std::shared_ptr<NineSliceSprite> create(TextureCache& textures, const std::string& name);
    NineSliceSprite(TextureCache& textures, const std::string& name);
    const char* kind() const override { return "NineSliceSprite"; }

    void setPreferredSize(Size size) { setContentSize(size); }
    void draw(Graphics& g, const Affine& world, std::uint8_t opacity) const override;
    // Its slices meet at fractions of a point, where a float sum may leave a pixel to neither.
    bool hidesWhatIsUnder(std::uint8_t) const override { return false; }
};

// A horizontal bar that shows the left `percentage` of its picture.
class ProgressBar : public Sprite {
public:
    static std::shared_ptr<ProgressBar> create(TextureCache& textures, const std::string& name);
    ProgressBar(TextureCache& textures, const std::string& name);
    const char* kind() const override { return "ProgressBar"; }

    void setPercentage(float percent);
    float percentage() const { return percent_; }
    void draw(Graphics& g, const Affine& world, std::uint8_t opacity) const override;
    // It draws only its left part.
    bool hidesWhatIsUnder(std::uint8_t) const override { return false; }

private:
    float percent_ = 0;
};

} // namespace engine
