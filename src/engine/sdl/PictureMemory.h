#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

// Pixel memory for decoded pictures. A grid that scrolls lets go of a row of posters and
// decodes the next row at the same size: the pixels of those let go of are handed to the
// next picture of that size instead of going back to the system, which would map, zero and
// fault in fresh pages for every poster and unmap the old ones. What is kept unused is
// bounded. Any thread.
class PictureMemory {
public:
    static constexpr std::size_t kKeptBytes = 3 << 19; // a row of five posters

    PictureMemory() = default;
    ~PictureMemory();
    PictureMemory(const PictureMemory&) = delete;
    PictureMemory& operator=(const PictureMemory&) = delete;

    // A surface of 32-bit ARGB pixels, or with `packed` of three bytes a pixel (blue, green,
    // red: SDL's BGR24), rows without gaps, its pixels left as they were: the decoder writes
    // every one. Null when there is no memory. Give it back by release.
    SDL_Surface* make(int width, int height, bool packed = false);
    // Frees the surface made by make and keeps its pixels for another.
    void release(SDL_Surface* surface);

    std::size_t keptBytes() const;
    // Frees what is kept unused: a portal at rest holds no pixels it may want later.
    void giveBack();

private:
    struct Block {
        std::size_t bytes;
        void* pixels;
    };
    void* take(std::size_t bytes);
    void give(void* pixels, std::size_t bytes);

    mutable std::mutex mutex_;
    std::vector<Block> kept_; // the most recently given back last
    std::size_t keptBytes_ = 0;
};

} // namespace engine::sdl
