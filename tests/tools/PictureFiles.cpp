/*
 * Loads pictures into surfaces of four bytes per pixel and compares or blends them pixel by pixel
 * for the tests. Files are converted on loading, which is what lets the pixel reader index bytes
 * directly, and the comparing and layering helpers go through that reader.
 */
#include "PictureFiles.h"

#include <SDL_image.h>

#include <cstdlib>
#include <memory>

#include "picgen/Text.h"

namespace picgen::testing {

std::filesystem::path resDir() { return PICGEN_RES_DIR; }

SurfacePtr loadFile(const std::filesystem::path& file) {
    SurfacePtr raw(IMG_Load(file.c_str()));
    // A failed load ends here, so the conversion is not given a null surface.
    if (!raw) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

SurfacePtr loadBuilt(const std::string& relative) { return loadFile(resDir() / relative); }

Pixel pixelAt(const SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch because it may exceed four times the width. The format must be
    // RGBA32, and x and y are not checked.
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

long countDifferent(const SDL_Surface* a, const SDL_Surface* b, int tolerance) {
    long n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const Pixel p = pixelAt(a, x, y), q = pixelAt(b, x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance ||
                std::abs(p.a - q.a) > tolerance)
                ++n;
        }
    return n;
}

SurfacePtr onGround(std::initializer_list<const SDL_Surface*> layers, Pixel ground) {
    // The first layer sets the output size, so the list must hold at least one.
    const SDL_Surface* first = *layers.begin();
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, first->w, first->h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            double r = ground.r, g = ground.g, b = ground.b;
            for (const SDL_Surface* layer : layers) {
                const Pixel p = pixelAt(layer, x, y);
                const double a = p.a / 255.0;
                // Straight-alpha blending, kept in doubles so that rounding happens once, after
                // the last layer: 255 at alpha 128 over 13 gives about 134.5, stored as 134.
                r = p.r * a + r * (1 - a), g = p.g * a + g * (1 - a), b = p.b * a + b * (1 - a);
            }
            uint8_t* q = static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch + x * 4;
            q[0] = static_cast<uint8_t>(r + 0.5), q[1] = static_cast<uint8_t>(g + 0.5), q[2] = static_cast<uint8_t>(b + 0.5), q[3] = 255;
        }
    return out;
}

const Picture* findPicture(std::string_view path) {
    for (const Picture& p : pictures())
        if (p.path == path) return &p;
    return nullptr;
}

TextPainter& sharedText() {
    // Built on the first call and kept until exit, so the font is looked up once.
    static std::unique_ptr<TextPainter> text = std::make_unique<TextPainter>(TextPainter::findChineseFont());
    return *text;
}

}  // namespace picgen::testing
