#pragma once

#include <string>

struct SDL_Surface;

namespace engine::sdl {

class PictureMemory;

// The widest and tallest picture decoded. The screen is 1920x1080 and a poster is drawn at
// most that large; 4096 still takes pictures made for 4K screens as they are, and bounds a
// decoded picture to 64 MB however small its file is.
inline constexpr int kMaxPictureSide = 4096;

// Decodes a PNG or JPEG file straight into a new surface (one copy of the pixels, no
// conversion afterwards): of 32-bit ARGB pixels where the format has alpha, otherwise (a
// JPEG but CMYK; a PNG without alpha or transparent colour) of three bytes a pixel, blue,
// green, red (SDL_PIXELFORMAT_BGR24), a quarter less memory for the posters and the
// screen-sized backgrounds. The size the file declares is read first: a
// picture wider or taller than kMaxPictureSide is refused before anything is allocated
// for it. Any other format (SVG, GIF, BMP, ...) is refused too: the portal ships PNGs and
// the content service sends PNGs and JPEGs. Null, with `error` saying why, on refusal or
// a damaged file.
// With `memory` the pixels come from it, and the surface goes back to it by its release
// (otherwise SDL_FreeSurface). `opaque` tells whether the format alone makes every pixel
// opaque (a JPEG; a PNG without alpha or transparent colour); false says nothing.
SDL_Surface* decodePicture(const std::string& path, std::string* error, PictureMemory* memory = nullptr,
                           bool* opaque = nullptr);

// The size a PNG or JPEG file declares, read from its header alone, under the same rules
// as decodePicture: false, with `error` saying why, for what decodePicture refuses before
// it decodes (no regular file, another format, a size outside the limits, a damaged header).
bool readPictureSize(const std::string& path, int* width, int* height, std::string* error);

} // namespace engine::sdl
