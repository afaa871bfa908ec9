// The shipped pictures as PNG files that the portal decodes quickly: it decodes the
// splash picture before its first frame and the home scene's backdrop before the home
// scene's, each a whole screen.
#include "picgen/Generator.h"
#include "picgen/Canvas.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace picgen {

namespace {

bool everyPixelOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[4 * x + 3] != 255) return false;
    }
    return true;
}

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = {};
    ~PngWrite() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void onError(png_structp png, png_const_charp message) {
    auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
    std::snprintf(write->message, sizeof write->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Rows are stored unfiltered: undoing the adaptive filters (the Paeth and average rows
// above all) took about half of a whole-screen picture's decoding, and these drawn pictures
// come out no larger without them. A picture without a transparent pixel is stored without
// its alpha channel, a quarter less to inflate.
bool writeRows(PngWrite& w, std::FILE* file, const SDL_Surface* s, const std::vector<png_bytep>& rows, bool opaque) {
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(w.png, 9);
    png_write_info(w.png, w.info);
    // RGBA32 bytes in memory; the alpha byte is left out of opaque pictures.
    if (opaque) png_set_filler(w.png, 0, PNG_FILLER_AFTER);
    png_write_image(w.png, const_cast<png_bytepp>(rows.data()));
    png_write_end(w.png, nullptr);
    return true;
}

void writePng(SDL_Surface* surface, const fs::path& file) {
    SurfacePtr converted;
    const SDL_Surface* s = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
        s = converted.get();
    }
    std::vector<png_bytep> rows(static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) rows[y] = static_cast<png_bytep>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    PngWrite w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, onError, onWarning);
    if (w.png) w.info = png_create_info_struct(w.png);
    std::FILE* out = w.info ? std::fopen(file.c_str(), "wb") : nullptr;
    if (!out) throw std::runtime_error("cannot write " + file.string());
    const bool written = writeRows(w, out, s, rows, everyPixelOpaque(s));
    if (std::fclose(out) != 0 || !written)
        throw std::runtime_error("cannot write " + file.string() + (w.message[0] ? std::string(": ") + w.message : ""));
}

}  // namespace

void savePng(SDL_Surface* surface, const fs::path& file) {
    fs::create_directories(file.parent_path());
    const fs::path tmp = file.string() + ".tmp";
    try {
        writePng(surface, tmp);
    } catch (...) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw;
    }
    fs::rename(tmp, file);
}

}  // namespace picgen
