#include "engine/sdl/ImageDecoder.h"

#include "engine/RegularFile.h"
#include "engine/sdl/PictureMemory.h"

#include <SDL.h>
#include <jpeglib.h>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine::sdl {

namespace {

// A progressive JPEG is decoded in one pass over the picture per scan, and a file of a
// few kilobytes can hold thousands of empty scans; real encoders write about ten.
constexpr int kMaxJpegScans = 500;
// What libjpeg may allocate besides the picture (a progressive picture's coefficients at
// the largest size take about 100 MB).
constexpr long kMaxJpegWorkingMemory = 192L << 20;

std::uint8_t* rowOf(SDL_Surface* surface, unsigned long y) {
    return static_cast<std::uint8_t*>(surface->pixels) + y * static_cast<unsigned long>(surface->pitch);
}

// What a decoder ends with: the picture, or why there is none. Each decoder keeps all its
// state in a struct that outlives the function calling setjmp, so that nothing the
// library's error jump skips over is left in doubt.
struct Decoding {
    PictureMemory* memory = nullptr; // where the pixels come from; SDL's own when null
    SDL_Surface* surface = nullptr;
    bool opaque = false;    // every pixel decoded is opaque, as the format says
    std::string refusal;    // a picture the portal does not show
    char message[256] = {}; // a damaged file, or no memory

    bool fail(const char* why) {
        std::snprintf(message, sizeof message, "%s", why);
        return false;
    }
    // Refuses a picture of a size outside the limits before anything is allocated for it.
    bool fits(unsigned long width, unsigned long height) {
        if (width >= 1 && height >= 1 && width <= unsigned(kMaxPictureSide) && height <= unsigned(kMaxPictureSide))
            return true;
        const std::string side = std::to_string(kMaxPictureSide);
        refusal = "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is outside 1x1 to " +
                  side + "x" + side;
        return false;
    }
    // `packed`: three bytes a pixel, blue, green, red, for a picture without alpha.
    bool allocate(unsigned long width, unsigned long height, bool packed) {
        surface = memory ? memory->make(int(width), int(height), packed)
                         : SDL_CreateRGBSurfaceWithFormat(0, int(width), int(height), packed ? 24 : 32,
                                                          packed ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_ARGB8888);
        return surface || fail("out of memory");
    }
    SDL_Surface* result(bool decoded, std::string& error) {
        if (decoded) return surface;
        if (memory) memory->release(surface);
        else SDL_FreeSurface(surface);
        error = !refusal.empty() ? refusal : message;
        return nullptr;
    }
};

struct PngRead : Decoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "PNG: %s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

bool decodePngInto(PngRead& read, std::FILE* file) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_init_io(read.png, file);
    png_read_info(read.png, read.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(read.png, read.info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (!read.fits(width, height)) return false;
    // Whatever the file holds becomes 8-bit blue, green, red in memory, and alpha where it
    // has any: ARGB words, or three bytes a pixel for a picture without alpha.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(read.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(read.png);
    const bool transparency = png_get_valid(read.png, read.info, PNG_INFO_tRNS);
    if (transparency) png_set_tRNS_to_alpha(read.png);
    read.opaque = !transparency && !(colour & PNG_COLOR_MASK_ALPHA);
    if (depth == 16) png_set_strip_16(read.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(read.png);
    // Packed pixels are blue, green, red on every processor; a word 0xAARRGGBB lies in
    // memory as blue, green, red, alpha on a little-endian one.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    png_set_bgr(read.png);
#else
    if (read.opaque) png_set_bgr(read.png);
    else png_set_swap_alpha(read.png);
#endif
    const int passes = png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    const unsigned long pixelBytes = read.opaque ? 3 : 4;
    if (png_get_rowbytes(read.png, read.info) != width * pixelBytes) return read.fail("PNG: unexpected row layout");
    if (!read.allocate(width, height, read.opaque)) return false;
    // Interlaced pictures come in passes over the same rows.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(read.png, rowOf(read.surface, y), nullptr);
    return true;
}

bool readPngSizeInto(PngRead& read, std::FILE* file, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_init_io(read.png, file);
    png_read_info(read.png, read.info);
    png_get_IHDR(read.png, read.info, &width, &height, nullptr, nullptr, nullptr, nullptr, nullptr);
    return read.fits(width, height);
}

bool readPngSize(std::FILE* file, int& width, int& height, std::string& error) {
    PngRead read;
    read.fail("damaged PNG");
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onPngError, onPngWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    const bool created = read.info != nullptr;
    png_uint_32 w = 0, h = 0;
    const bool got = created ? readPngSizeInto(read, file, w, h) : read.fail("out of memory");
    png_destroy_read_struct(&read.png, created ? &read.info : nullptr, nullptr);
    if (!got) {
        read.result(false, error);
        return false;
    }
    width = int(w), height = int(h);
    return true;
}

SDL_Surface* decodePng(std::FILE* file, std::string& error, PictureMemory* memory, bool& opaque) {
    PngRead read;
    read.memory = memory;
    read.fail("damaged PNG");
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onPngError, onPngWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    const bool created = read.info != nullptr;
    const bool decoded = created ? decodePngInto(read, file) : read.fail("out of memory");
    png_destroy_read_struct(&read.png, created ? &read.info : nullptr, nullptr);
    opaque = decoded && read.opaque;
    return read.result(decoded, error);
}

struct JpegRead;

// What libjpeg knows of us is its error manager; ours leads to the rest of the state.
struct JpegErrors {
    jpeg_error_mgr manager;
    JpegRead* read;
};

struct JpegRead : Decoding {
    jpeg_decompress_struct info{};
    JpegErrors errors{{}, this};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;
};

JpegRead& jpegReadOf(j_common_ptr common) { return *reinterpret_cast<JpegErrors*>(common->err)->read; }

void onJpegError(j_common_ptr common) {
    JpegRead& read = jpegReadOf(common);
    char text[JMSG_LENGTH_MAX] = {};
    (*common->err->format_message)(common, text);
    std::snprintf(read.message, sizeof read.message, "JPEG: %s", text);
    std::longjmp(read.jump, 1);
}

void onJpegMessage(j_common_ptr, int) {}

void onJpegProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number <= kMaxJpegScans) return;
    JpegRead& read = jpegReadOf(common);
    std::snprintf(read.message, sizeof read.message, "JPEG: more than %d scans", kMaxJpegScans);
    std::longjmp(read.jump, 1);
}

// CMYK as Adobe's programs write it (inverted, which the Adobe marker tells) or plain, to
// ARGB words in place: both take four bytes a pixel.
void cmykToArgb(std::uint8_t* row, unsigned long width, bool inverted) {
    auto* out = reinterpret_cast<std::uint32_t*>(row);
    for (unsigned long x = 0; x < width; ++x) {
        unsigned c = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        const std::uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// Errors jump back to the caller's setjmp, which must come first.
void prepareJpegErrors(JpegRead& read) {
    read.info.err = jpeg_std_error(&read.errors.manager);
    read.errors.manager.error_exit = onJpegError;
    read.errors.manager.emit_message = onJpegMessage;
}

// Called after the caller's setjmp, whose frame an error jumps back to. `progress` is
// told of each scan the decoding reads.
void readJpegHeader(JpegRead& read, std::FILE* file, jpeg_progress_mgr* progress) {
    jpeg_create_decompress(&read.info);
    read.created = true;
    read.info.mem->max_memory_to_use = kMaxJpegWorkingMemory;
    read.info.progress = progress;
    jpeg_stdio_src(&read.info, file);
    jpeg_read_header(&read.info, TRUE);
}

bool decodeJpegInto(JpegRead& read, std::FILE* file) {
    prepareJpegErrors(read);
    read.progress.progress_monitor = onJpegProgress;
    if (setjmp(read.jump)) return false;
    readJpegHeader(read, file, &read.progress);
    const unsigned long width = read.info.image_width, height = read.info.image_height;
    if (!read.fits(width, height)) return false;
    const bool cmyk = read.info.jpeg_color_space == JCS_CMYK || read.info.jpeg_color_space == JCS_YCCK;
    // Three bytes a pixel, blue, green, red; CMYK comes as four and becomes ARGB words.
    read.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&read.info);
    if (read.info.output_width != width || read.info.output_height != height ||
        read.info.output_components != (cmyk ? 4 : 3))
        return read.fail("JPEG: unexpected output layout");
    if (!read.allocate(width, height, !cmyk)) return false;
    read.opaque = true; // the CMYK conversion makes every pixel opaque too
    while (read.info.output_scanline < height) {
        const unsigned long y = read.info.output_scanline;
        JSAMPROW row = rowOf(read.surface, y);
        if (jpeg_read_scanlines(&read.info, &row, 1) != 1) return read.fail("JPEG: cut short");
        if (cmyk) cmykToArgb(rowOf(read.surface, y), width, read.info.saw_Adobe_marker);
    }
    return true;
}

bool readJpegSizeInto(JpegRead& read, std::FILE* file, unsigned long& width, unsigned long& height) {
    prepareJpegErrors(read);
    if (setjmp(read.jump)) return false;
    readJpegHeader(read, file, nullptr);
    width = read.info.image_width, height = read.info.image_height;
    return read.fits(width, height);
}

bool readJpegSize(std::FILE* file, int& width, int& height, std::string& error) {
    auto read = std::make_unique<JpegRead>();
    read->fail("damaged JPEG");
    unsigned long w = 0, h = 0;
    const bool got = readJpegSizeInto(*read, file, w, h);
    if (read->created) jpeg_destroy_decompress(&read->info);
    if (!got) {
        read->result(false, error);
        return false;
    }
    width = int(w), height = int(h);
    return true;
}

SDL_Surface* decodeJpeg(std::FILE* file, std::string& error, PictureMemory* memory, bool& opaque) {
    auto read = std::make_unique<JpegRead>();
    read->memory = memory;
    read->fail("damaged JPEG");
    const bool decoded = decodeJpegInto(*read, file);
    if (read->created) jpeg_destroy_decompress(&read->info);
    opaque = decoded && read->opaque;
    return read->result(decoded, error);
}

} // namespace

namespace {

// Opens a picture file and hands it to `png` or `jpeg` by its signature; `why` says what
// stood in the way when neither could be given it.
template <typename Png, typename Jpeg>
void readPicture(const std::string& path, std::string& why, Png png, Jpeg jpeg) {
    // A downloaded or patched picture is a file in the data folder, where a FIFO or a
    // device could stand in its place: only a regular file is read.
    const int fd = openRegularFile(path, O_RDONLY);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file) ::close(fd);
    if (file) {
        unsigned char head[8] = {};
        const size_t got = std::fread(head, 1, sizeof head, file);
        std::rewind(file);
        static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (got == 8 && std::memcmp(head, pngSignature, 8) == 0)
            png(file);
        else if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
            jpeg(file);
        else
            why = "not a PNG or JPEG picture";
        std::fclose(file);
    } else if (const std::string kind = otherThanAFile(path); !kind.empty()) {
        why = kind + ", not a regular file";
    } else {
        why = std::string("cannot open: ") + std::strerror(errno);
    }
}

} // namespace

SDL_Surface* decodePicture(const std::string& path, std::string* error, PictureMemory* memory, bool* opaque) {
    std::string why;
    SDL_Surface* surface = nullptr;
    bool allOpaque = false;
    readPicture(
        path, why, [&](std::FILE* file) { surface = decodePng(file, why, memory, allOpaque); },
        [&](std::FILE* file) { surface = decodeJpeg(file, why, memory, allOpaque); });
    if (opaque) *opaque = surface && allOpaque;
    if (!surface && error) *error = why;
    return surface;
}

bool readPictureSize(const std::string& path, int* width, int* height, std::string* error) {
    std::string why;
    bool read = false;
    int w = 0, h = 0;
    readPicture(
        path, why, [&](std::FILE* file) { read = readPngSize(file, w, h, why); },
        [&](std::FILE* file) { read = readJpegSize(file, w, h, why); });
    if (!read) {
        if (error) *error = why;
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

} // namespace engine::sdl
