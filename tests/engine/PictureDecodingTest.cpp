#include <gtest/gtest.h>

#include <SDL.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HeadlessEngine.h"
#include "engine/Sprite.h"
#include "engine/sdl/ImageDecoder.h"
#include "engine/sdl/PictureMemory.h"

using engine::sdl::decodePicture;
using engine::sdl::kMaxPictureSide;

namespace {

using Bytes = std::vector<std::uint8_t>;

// What writePng needs besides the size and the rows. An empty palette or transparency means that
// chunk is not written at all.
struct PngShape {
    int colourType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    // May be shorter than the palette: PNG treats the entries left over as opaque, so {255, 0x40}
    // with four colours makes only the second one translucent.
    Bytes transparency; // alpha per palette entry
};

// Lets a test case describe its shape in one expression; the defaults give eight bits, no
// interlacing and no extra chunks.
PngShape kind(int colourType, int depth = 8, bool interlaced = false, std::vector<png_color> palette = {},
              Bytes transparency = {}) {
    PngShape shape;
    shape.colourType = colourType;
    shape.depth = depth;
    shape.interlaced = interlaced;
    shape.palette = std::move(palette);
    shape.transparency = std::move(transparency);
    return shape;
}

// A PNG of exactly the given rows (bytes as the PNG stores them), written with libpng's
// own writer so that every colour type and depth the decoder meets can be made.
bool writePng(const std::string& path, int w, int h, const PngShape& shape, const Bytes& data) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it has to be set before the calls
    // below that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), shape.depth, shape.colourType,
                 shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette goes in before the transparency that refers to it, and both before
    // png_write_info, which writes them to the file.
    if (!shape.palette.empty()) png_set_PLTE(png, info, shape.palette.data(), int(shape.palette.size()));
    if (!shape.transparency.empty())
        png_set_tRNS(png, info, shape.transparency.data(), int(shape.transparency.size()), nullptr);
    png_write_info(png, info);
    // Taken from the data, so no bit depth arithmetic is needed: 24 bytes for two rows of
    // sixteen-bit RGB give 12 a row, and 2 bytes of one-bit grey give 1. The data must divide
    // evenly by h, and h must not be zero.
    const size_t rowBytes = data.size() / size_t(h);
    std::vector<png_bytep> rows;
    for (int y = 0; y < h; ++y) rows.push_back(const_cast<png_bytep>(data.data() + size_t(y) * rowBytes));
    // Makes all seven passes itself when the picture is interlaced, so the rows are handed over
    // once in plain order.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a failed write can show up only here.
    return std::fclose(file) == 0;
}

// A JPEG of `components` bytes a pixel in the given colour space, at top quality.
bool writeJpeg(const std::string& path, int w, int h, J_COLOR_SPACE space, int components, const Bytes& data) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = components;
    info.in_color_space = space;
    // Reads in_color_space to choose how the file stores its colours, so that must be set first.
    // It also sets a default quality, which is why the quality call follows. The TRUE there keeps
    // the tables within baseline limits, and a baseline file has the FF C0 frame header that
    // jpegDeclaring looks for.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own. Rows are
    // packed without padding: 16 RGB pixels take 48 bytes.
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(data.data() + size_t(info.next_scanline) * size_t(w * components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// Reads through the stream buffer, so bytes that look like white space are kept. A file that
// cannot be opened gives an empty result.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Both formats store the high byte first: 4097 in four bytes becomes 00 00 10 01, and 65000 in two
// becomes FD E8. The caller must make sure that at + width stays within bytes.
void putBigEndian(Bytes& bytes, size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + size_t(i)] = std::uint8_t(value >> (8 * (width - 1 - i)));
}

// The same small PNG claiming another size in its header (with the header's checksum
// made right, so that only the size is wrong).
Bytes pngDeclaring(const Bytes& png, std::uint32_t w, std::uint32_t h) {
    Bytes bomb = png;
    putBigEndian(bomb, 16, w, 4); // IHDR data starts after the signature, length and type
    putBigEndian(bomb, 20, h, 4);
    // The checksum covers the chunk's type and its 13 bytes of data, 17 bytes from offset 12, and
    // is stored right after them at 29. It has to be computed after both sizes are in place.
    putBigEndian(bomb, 29, std::uint32_t(crc32(0, bomb.data() + 12, 17)), 4);
    return bomb;
}

// The same small JPEG claiming another size in its frame header.
Bytes jpegDeclaring(const Bytes& jpeg, std::uint16_t w, std::uint16_t h) {
    Bytes bomb = jpeg;
    // Starts past the two-byte start marker. After FF C0 come two bytes of length and one of
    // precision, so the height is at +5 and the width at +7. The bound keeps the last byte
    // written, i + 8, inside the file. JPEG has no checksum to update.
    for (size_t i = 2; i + 9 < bomb.size(); ++i) {
        if (bomb[i] == 0xFF && bomb[i + 1] == 0xC0) {
            putBigEndian(bomb, i + 5, h, 2);
            putBigEndian(bomb, i + 7, w, 2);
            break;
        }
    }
    return bomb;
}

// ARGB words, from a surface of words or of packed pixels (blue, green, red bytes).
std::vector<std::uint32_t> pixelsOf(SDL_Surface* s) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < s->h; ++y) {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        if (s->format->format == SDL_PIXELFORMAT_BGR24) {
            for (int x = 0; x < s->w; ++x, bytes += 3)
                pixels.push_back(0xFF000000u | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[1]) << 8 | bytes[0]);
            continue;
        }
        auto row = reinterpret_cast<const std::uint32_t*>(bytes);
        pixels.insert(pixels.end(), row, row + s->w);
    }
    return pixels;
}

// Compares the four channels separately, alpha included, so that no difference carries into a
// neighbour: with a tolerance of 3, red 0xC5 matches 0xC8 but 0xC4 does not.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

class PictureDecoding : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::string dir = testing_support::temporaryDir("pictures");
};

TEST_F(PictureDecoding, EveryPngKindBecomesTheSamePixelsPackedWhereItHasNoAlpha) {
    // Two by two: red, green with alpha 0x40, blue, white; and as grey or palette kinds
    // the same layout in their own terms. The kinds without alpha are those whose pixels
    // here are all opaque: they come as three bytes a pixel.
    const std::vector<std::uint32_t> colours = {0xFFFF0000, 0x4000FF00, 0xFF0000FF, 0xFFFFFFFF};
    struct Case {
        const char* what;
        PngShape shape;
        Bytes rows;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const std::vector<Case> cases = {
        {"RGBA", kind(PNG_COLOR_TYPE_RGBA), {255, 0, 0, 255, 0, 255, 0, 0x40, 0, 0, 255, 255, 255, 255, 255, 255}, colours},
        {"RGB", kind(PNG_COLOR_TYPE_RGB), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
        {"palette with transparency", kind(PNG_COLOR_TYPE_PALETTE, 8, false, palette, {255, 0x40}), {0, 1, 2, 3}, colours},
        {"grey", kind(PNG_COLOR_TYPE_GRAY), {0, 0x80, 0xFF, 0x10}, {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF101010}},
        // One bit a pixel: each row is one byte, its top bits the two pixels.
        {"grey of one bit", kind(PNG_COLOR_TYPE_GRAY, 1), {0x80, 0x40}, {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
        {"grey with alpha", kind(PNG_COLOR_TYPE_GRAY_ALPHA), {0x80, 0x40, 0, 255, 255, 255, 0x20, 0},
         {0x40808080, 0xFF000000, 0xFFFFFFFF, 0x00202020}},
        {"RGB of sixteen bits", kind(PNG_COLOR_TYPE_RGB, 16),
         {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        const std::string path = file("kind.png");
        ASSERT_TRUE(writePng(path, 2, 2, c.shape, c.rows)) << c.what;
        std::string error;
        const bool allOpaque = std::all_of(c.expected.begin(), c.expected.end(), [](std::uint32_t p) { return p >> 24 == 255; });
        SDL_Surface* s = decodePicture(path, &error);
        ASSERT_TRUE(s) << c.what << ": " << error;
        EXPECT_EQ(s->format->format, allOpaque ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_ARGB8888) << c.what;
        EXPECT_EQ(pixelsOf(s), c.expected) << c.what;
        SDL_FreeSurface(s);
        // Into pixels of the portal's own, the same; a picture said to be opaque is.
        engine::sdl::PictureMemory memory;
        bool opaque = false;
        s = decodePicture(path, &error, &memory, &opaque);
        ASSERT_TRUE(s) << c.what << ": " << error;
        EXPECT_EQ(s->format->format, allOpaque ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_ARGB8888) << c.what;
        EXPECT_EQ(s->pitch, s->w * s->format->BytesPerPixel) << c.what;
        EXPECT_EQ(pixelsOf(s), c.expected) << c.what;
        EXPECT_EQ(opaque, allOpaque) << c.what;
        memory.release(s);
    }

    // Interlaced pictures arrive in seven passes over the same rows.
    Bytes rows;
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            std::uint8_t r = std::uint8_t(x * 28), g = std::uint8_t(y * 28), b = std::uint8_t(x * y);
            rows.insert(rows.end(), {r, g, b, 255});
            expected.push_back(0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b);
        }
    ASSERT_TRUE(writePng(file("interlaced.png"), 9, 9, kind(PNG_COLOR_TYPE_RGBA, 8, true), rows));
    SDL_Surface* s = decodePicture(file("interlaced.png"), nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(pixelsOf(s), expected);
    SDL_FreeSurface(s);
}

TEST_F(PictureDecoding, JpegsOfEveryColourSpaceBecomeOpaquePixels) {
    struct Case {
        const char* what;
        J_COLOR_SPACE space;
        int components;
        Bytes pixel;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"RGB", JCS_RGB, 3, {200, 100, 50}, 0xFFC86432},
        {"grey", JCS_GRAYSCALE, 1, {0x90}, 0xFF909090},
        // libjpeg marks CMYK as Adobe's programs write it: inverted, 255 meaning no ink.
        {"CMYK", JCS_CMYK, 4, {255, 0, 0, 255}, 0xFFFF0000},
    };
    for (const auto& c : cases) {
        Bytes data;
        for (int i = 0; i < 16 * 16; ++i) data.insert(data.end(), c.pixel.begin(), c.pixel.end());
        ASSERT_TRUE(writeJpeg(file("kind.jpg"), 16, 16, c.space, c.components, data)) << c.what;
        std::string error;
        SDL_Surface* s = decodePicture(file("kind.jpg"), &error);
        ASSERT_TRUE(s) << c.what << ": " << error;
        EXPECT_EQ(s->w, 16);
        // Packed, but CMYK, whose conversion takes four bytes a pixel.
        EXPECT_EQ(s->format->format, c.space == JCS_CMYK ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_BGR24) << c.what;
        for (std::uint32_t p : pixelsOf(s)) ASSERT_TRUE(near(p, c.expected, 3)) << c.what << std::hex << " " << p;
        SDL_FreeSurface(s);
        engine::sdl::PictureMemory memory;
        bool opaque = false;
        s = decodePicture(file("kind.jpg"), &error, &memory, &opaque);
        ASSERT_TRUE(s) << c.what << ": " << error;
        EXPECT_TRUE(opaque) << c.what;
        for (std::uint32_t p : pixelsOf(s)) ASSERT_TRUE(near(p, c.expected, 3)) << c.what << std::hex << " " << p;
        memory.release(s);
    }
}

TEST(PictureMemory, PixelsOfAPictureLetGoOfGoToTheNextOfItsSizeAndWhatIsKeptIsBounded) {
    engine::sdl::PictureMemory memory;
    SDL_Surface* a = memory.make(240, 300);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pitch, 240 * 4);
    EXPECT_EQ(a->format->format, SDL_PIXELFORMAT_ARGB8888);
    void* pixels = a->pixels;
    memory.release(a);
    EXPECT_EQ(memory.keptBytes(), 240u * 300 * 4);
    SDL_Surface* other = memory.make(100, 100); // another size: fresh pixels
    EXPECT_NE(other->pixels, pixels);
    SDL_Surface* b = memory.make(240, 300);
    EXPECT_EQ(b->pixels, pixels);
    EXPECT_EQ(memory.keptBytes(), 0u);
    memory.release(b);
    memory.release(other);
    // Many let go of at once: the oldest go back to the system.
    std::vector<SDL_Surface*> row;
    for (int i = 0; i < 20; ++i) row.push_back(memory.make(240, 300));
    for (SDL_Surface* s : row) memory.release(s);
    EXPECT_LE(memory.keptBytes(), engine::sdl::PictureMemory::kKeptBytes);
    EXPECT_GT(memory.keptBytes(), engine::sdl::PictureMemory::kKeptBytes - 240u * 300 * 4);
    // A picture larger than all that is kept is not kept.
    memory.release(memory.make(2000, 2000));
    EXPECT_LE(memory.keptBytes(), engine::sdl::PictureMemory::kKeptBytes);
    // At rest all of it goes back; a picture made after that gets fresh pixels.
    memory.giveBack();
    EXPECT_EQ(memory.keptBytes(), 0u);
    SDL_Surface* fresh = memory.make(240, 300);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(memory.keptBytes(), 0u);
    memory.release(fresh);
    EXPECT_EQ(memory.keptBytes(), 240u * 300 * 4);
}

// Pictures that would take gigabytes, and formats the portal does not show, built here
// from small real pictures; decoded in a child whose address space is bounded, so that a
// decoder that trusted them fails the test instead of taking the machine.
TEST_F(PictureDecoding, OversizedAndForeignPicturesAreRefusedBeforeDecodingAndLoggedOnce) {
    ASSERT_TRUE(writePng(file("small.png"), 2, 2, kind(PNG_COLOR_TYPE_RGB), Bytes(12, 0x80)));
    ASSERT_TRUE(writeJpeg(file("small.jpg"), 16, 16, JCS_RGB, 3, Bytes(16 * 16 * 3, 0x80)));
    const Bytes png = readBytes(file("small.png")), jpeg = readBytes(file("small.jpg"));
    // At four bytes a pixel this would need 14.4 GB.
    writeBytes(file("wide.png"), pngDeclaring(png, 60'000, 60'000));
    // Tiny in memory, so it is the limit on a side, not on the area, that has to refuse it.
    writeBytes(file("tall.png"), pngDeclaring(png, 1, 4097));
    writeBytes(file("wide.jpg"), jpegDeclaring(jpeg, 65'000, 65'000));
    // A real picture one pixel wider than allowed.
    ASSERT_TRUE(writePng(file("real.png"), kMaxPictureSide + 1, 8, kind(PNG_COLOR_TYPE_RGB),
                         Bytes(size_t(kMaxPictureSide + 1) * 8 * 3, 0x20)));
    std::ofstream(file("poster.svg")) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000">)"
                                         R"(<rect width="20000" height="20000" fill="red"/></svg>)";
    SDL_Surface* tiny = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SaveBMP(tiny, file("poster.bmp").c_str()), 0);
    SDL_FreeSurface(tiny);
    // The closing chunk takes 12 bytes, so the cut also removes the image data's checksum and its
    // last four bytes. The header stays intact: this picture passes the size check and fails
    // during decoding.
    Bytes cut = png;
    cut.resize(png.size() - 20); // the image data cut short
    writeBytes(file("cut.png"), cut);
    writeBytes(file("empty.jpg"), {});
    // The largest picture that is shown, for contrast.
    ASSERT_TRUE(writePng(file("largest.png"), kMaxPictureSide, kMaxPictureSide, kind(PNG_COLOR_TYPE_RGB),
                         Bytes(size_t(kMaxPictureSide) * kMaxPictureSide * 3, 0x20)));

    struct Case {
        const char* name;
        const char* reason; // empty: decoded
    };
    // Each reason is matched as the start of the logged one, so "PNG: " accepts whatever libpng
    // says after it.
    const std::vector<Case> cases = {
        {"wide.png", "picture of 60000x60000 pixels is outside 1x1 to 4096x4096"},
        {"tall.png", "picture of 1x4097 pixels is outside 1x1 to 4096x4096"},
        {"wide.jpg", "picture of 65000x65000 pixels is outside 1x1 to 4096x4096"},
        {"real.png", "picture of 4097x8 pixels is outside 1x1 to 4096x4096"},
        {"poster.svg", "not a PNG or JPEG picture"},
        {"poster.bmp", "not a PNG or JPEG picture"},
        {"cut.png", "PNG: "},
        {"empty.jpg", "not a PNG or JPEG picture"},
        {"largest.png", ""},
    };
    testing_support::HeadlessEngine h;
    h.engine.log.setStderr(false);
    // Capturing starts before the first sprite is created, since the counts below depend on those
    // lines.
    h.engine.log.startCapture();
    h.engine.files.addSearchPath(dir, true);
    // The largest allowed picture needs 64 MiB as ARGB and fits in these 512 MiB. Failures are
    // gathered as text and returned because a failed expectation inside the child would not reach
    // this process.
    std::string report = testing_support::underMemoryBudget(std::size_t(512) << 20, [&] {
        std::string failures;
        for (const auto& c : cases) {
            // The second attempt must fail as well, yet add no second line to the log.
            for (int attempt = 0; attempt < 2; ++attempt) {
                auto sprite = engine::Sprite::create(h.engine.textures, c.name);
                if (sprite->hasTexture() != (*c.reason == 0)) failures += std::string(c.name) + " decoded or not; ";
            }
            const std::string line = "unreadable picture: " + file(c.name) + " (" + c.reason;
            const auto& lines = h.engine.log.captured();
            // rfind from position 0 matches only at the start of the line.
            const long logged = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; });
            if (*c.reason && logged != 1) failures += std::string(c.name) + " logged " + std::to_string(logged) + " times; ";
        }
        // The captured log is added only when something failed, so a passing run still returns an
        // empty report.
        if (!failures.empty())
            for (const auto& l : h.engine.log.captured()) failures += "\n  " + l;
        return failures;
    });
    EXPECT_EQ(report, "");
}

} // namespace
