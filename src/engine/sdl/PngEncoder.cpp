#include "engine/sdl/PngEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>

namespace engine::sdl {

namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void flush(png_structp) {}

void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void onWarning(png_structp, png_const_charp) {}

// The encoding itself, apart so that nothing with a destructor lives in the frame that
// libpng's error jump leaves.
bool encodeInto(std::string& out, std::vector<png_byte>& row, png_structp png, png_infop info,
                const std::uint32_t* argb, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A screen of flat colours and text packs well already at a fast level; the default
    // level takes several times as long for a few percent.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* pixel = argb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<png_byte>(pixel[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(pixel[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(pixel[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

} // namespace

std::string encodePng(const std::uint32_t* argb, int width, int height) {
    if (!argb || width <= 0 || height <= 0) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::string out;
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    const bool ok = info && encodeInto(out, row, png, info, argb, width, height);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) out.clear();
    return out;
}

} // namespace engine::sdl
