/*
 * Recycles the pixel blocks of decoded pictures. make asks take for a block and wraps an SDL
 * surface around it; release drops the surface and hands the block to give, which keeps it for a
 * later take. The kept blocks and their byte total change together under one mutex, while freeing
 * happens after the lock is let go.
 */
#include "engine/sdl/PictureMemory.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace engine::sdl {

PictureMemory::~PictureMemory() {
    for (const Block& b : kept_) std::free(b.pixels);
}

SDL_Surface* PictureMemory::make(int width, int height, bool packed) {
    const int pixelBytes = packed ? 3 : 4;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * pixelBytes;
    void* pixels = take(bytes);
    if (!pixels) return nullptr;
    // SDL does not own pixels passed in this way, so SDL_FreeSurface leaves them alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, pixelBytes * 8, width * pixelBytes,
                                           packed ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_ARGB8888);
    if (!surface) give(pixels, bytes);
    return surface;
}

void PictureMemory::release(SDL_Surface* surface) {
    if (!surface) return;
    void* pixels = surface->pixels;
    // Rows have no gaps, so this equals the size make asked for: 250x375 packed is 750 * 375 =
    // 281250 bytes. Read it before the surface is freed.
    const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
    SDL_FreeSurface(surface); // the pixels were given to it: they stay
    give(pixels, bytes);
}

std::size_t PictureMemory::keptBytes() const {
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

void* PictureMemory::take(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        // Only an exact byte count matches, newest first; the shape may differ, as 200x300 and
        // 300x200 do.
        auto it = std::find_if(kept_.rbegin(), kept_.rend(), [bytes](const Block& b) { return b.bytes == bytes; });
        if (it != kept_.rend()) {
            void* pixels = it->pixels;
            keptBytes_ -= bytes;
            // A reverse iterator's base lies one past its element, hence the step before erasing.
            kept_.erase(std::next(it).base());
            return pixels;
        }
    }
    return std::malloc(bytes);
}

void PictureMemory::giveBack() {
    std::vector<Block> gone;
    {
        std::lock_guard lock(mutex_);
        gone.swap(kept_);
        keptBytes_ = 0;
    }
    for (const Block& b : gone) std::free(b.pixels);
}

void PictureMemory::give(void* pixels, std::size_t bytes) {
    if (!pixels) return;
    std::vector<void*> gone;
    {
        std::lock_guard lock(mutex_);
        // A block above the whole limit would push out all the others, so it is freed at once.
        if (bytes > kKeptBytes) {
            gone.push_back(pixels);
        } else {
            kept_.push_back({bytes, pixels});
            keptBytes_ += bytes;
            // The oldest go first: the sizes in use now are those given back last.
            std::size_t drop = 0;
            // Ends by the newest block at the latest, since that one alone fits the limit.
            while (keptBytes_ > kKeptBytes) {
                keptBytes_ -= kept_[drop].bytes;
                gone.push_back(kept_[drop].pixels);
                ++drop;
            }
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
        }
    }
    for (void* p : gone) std::free(p);
}

} // namespace engine::sdl
