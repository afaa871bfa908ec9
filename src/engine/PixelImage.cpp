/*
 * Gives PixelImage its 64-byte-aligned memory and hands it back with std::free, as aligned_alloc
 * requires.
 */
#include "engine/PixelImage.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace engine {

void PixelImage::Free::operator()(std::uint32_t* p) const { std::free(p); }

void PixelImage::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    pixels_.reset();
    width_ = height_ = pitch_ = 0;
    if (width < 1 || height < 1) return;
    constexpr int kAlign = 64 / 4; // pixels
    // Rounded up to 16 words, so width 100 gives pitch 112; this also keeps the byte count a
    // multiple of 64, as aligned_alloc wants.
    const int pitch = (width + kAlign - 1) / kAlign * kAlign;
    const std::size_t words = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
    auto* memory = static_cast<std::uint32_t*>(std::aligned_alloc(64, words * 4));
    if (!memory) throw std::bad_alloc();
    std::fill_n(memory, words, 0u);
    pixels_.reset(memory);
    width_ = width;
    height_ = height;
    pitch_ = pitch;
}

} // namespace engine
