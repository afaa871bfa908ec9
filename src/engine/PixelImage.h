#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

// A block of pixels that its owner writes as it likes, a video frame after another: 32-bit
// words 0x..RRGGBB, rows top to bottom. The top byte of a word is never read: every pixel
// is opaque. Rows start 64 bytes apart at least, from memory aligned to 64 bytes, as fast
// block copies and SIMD writers want.
class PixelImage {
public:
    PixelImage() = default;
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Pixels of a new size, black; the old ones go. Sizes below 1 leave the image empty.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // Pixels from one row to the next.
    int pitch() const { return pitch_; }
    std::size_t pitchBytes() const { return static_cast<std::size_t>(pitch_) * 4; }
    std::uint32_t* pixels() { return pixels_.get(); }
    const std::uint32_t* pixels() const { return pixels_.get(); }
    std::uint32_t* row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * pitch_; }

private:
    struct Free {
        void operator()(std::uint32_t* p) const;
    };
    std::unique_ptr<std::uint32_t[], Free> pixels_;
    int width_ = 0, height_ = 0, pitch_ = 0;
};

} // namespace engine
