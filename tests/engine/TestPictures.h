/*
 * Makes picture files for tests by evaluating a colour function at each pixel and saving the
 * result as a PNG.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <functional>
#include <string>

// Writes a PNG whose pixel (x, y) (top-left origin) is colour(x, y) as 0xAARRGGBB.
inline bool writeTestPicture(const std::string& path, int w, int h,
                             const std::function<std::uint32_t(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        // Rows are found through pitch, in bytes, because a surface row may be padded.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = colour(x, y);
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Components must lie in 0 to 255, since larger ones spill into neighbouring channels.
inline std::uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}
