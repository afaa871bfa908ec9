/*
 * Draws each frame into a 1920x1080 software canvas and hands the changed areas to a window, when
 * there is one. A frame runs from beginFrame through an optional moveRegions and the drawing calls
 * to endFrame, which reports both the repainted and the moved rectangles to the display. Pictures
 * and texts become textures that own their pixels and carry a view the canvas reads. Without a
 * display the drawing goes on the same, and the calls meant for the window do nothing.
 */
#include "engine/sdl/SdlGraphics.h"

#include "engine/sdl/ImageDecoder.h"
#include "engine/sdl/PngEncoder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/LineBreak.h"
#include "engine/PixelImage.h"
#include "engine/sdl/SdlVideo.h"
#include "engine/sdl/WindowDisplay.h"

namespace engine::sdl {

namespace {

constexpr int kDesignWidth = 1920, kDesignHeight = 1080;

// A picture in memory as 32-bit ARGB pixels or packed ones, or a text as the coverage of
// its white, ready for the software canvas. A decoded one gives its pixels back to the
// memory they came from.
class SurfaceTexture final : public Texture {
public:
    // Takes over the surface. The view is worked out before the delegated constructor runs,
    // because the base class needs its opacity.
    explicit SurfaceTexture(SDL_Surface* surface, std::shared_ptr<PictureMemory> memory = nullptr,
                            bool knownOpaque = false)
        : SurfaceTexture(surface, viewOf(surface, knownOpaque), std::move(memory)) {}
    SurfaceTexture(std::vector<std::uint8_t> coverage, int width, int height)
        : Texture(width, height, false, coverage.size()), surface_(nullptr),
          // The moved vector keeps the bytes the view points at.
          view_(PixelView::ofCoverage(coverage.data(), width, height, width)), coverage_(std::move(coverage)) {}
    // The texture shares ownership of the memory, so the memory outlives every picture still to be
    // given back. A coverage texture has neither memory nor surface, and SDL_FreeSurface ignores
    // null.
    ~SurfaceTexture() override {
        if (memory_) memory_->release(surface_);
        else SDL_FreeSurface(surface_);
    }
    const PixelView& view() const { return view_; }

private:
    static PixelView viewOf(SDL_Surface* surface, bool knownOpaque) {
        if (surface->format->BytesPerPixel == 3)
            return PixelView::ofPacked(static_cast<const std::uint8_t*>(surface->pixels), surface->w, surface->h,
                                       surface->pitch);
        // The stride of this view counts pixels, while the packed one above counts bytes: 1920
        // pixels have a pitch of 7680 here, so a stride of 1920.
        PixelView view{static_cast<const std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
        // When the format already settles the question, the scan over the pixels is skipped.
        view.opaque = knownOpaque || allOpaque(view);
        return view;
    }
    SurfaceTexture(SDL_Surface* surface, const PixelView& view, std::shared_ptr<PictureMemory> memory)
        : Texture(surface->w, surface->h, view.opaque,
                  static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h)),
          surface_(surface), view_(view), memory_(std::move(memory)) {}

    SDL_Surface* surface_; // null for coverage
    // Must stay declared before coverage_: members are initialised in this order, and the view has
    // to take the vector's address before the vector is moved from.
    PixelView view_;
    std::shared_ptr<PictureMemory> memory_; // null: SDL's own
    std::vector<std::uint8_t> coverage_;
};

// A rendered text of white alone (every pixel white, or clear) as its coverage, a quarter
// of its words; a font that draws in colour keeps its words.
std::shared_ptr<Texture> textTexture(SDL_Surface* surface) {
    // Takes over the surface: it ends up inside the returned texture or is freed here.
    std::vector<std::uint8_t> coverage;
    coverage.reserve(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const std::uint32_t alpha = row[x] >> 24;
            // 0x80FFFFFF becomes coverage 0x80, but 0x80FF0000 has a colour of its own and keeps
            // the whole surface as ARGB. The colour of a fully clear pixel does not matter.
            if (alpha != 0 && (row[x] & 0x00FFFFFFu) != 0x00FFFFFFu) return std::make_shared<SurfaceTexture>(surface);
            coverage.push_back(static_cast<std::uint8_t>(alpha));
        }
    }
    const int width = surface->w, height = surface->h;
    SDL_FreeSurface(surface);
    return std::make_shared<SurfaceTexture>(std::move(coverage), width, height);
}

// Consumes its argument: the result is the same surface or a new one, and the old one is freed
// even when the conversion fails and null comes back.
SDL_Surface* toArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    // The pitch must divide by 4 because viewOf turns it into a count of pixels.
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && surface->pitch % 4 == 0) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

} // namespace

SdlGraphics::SdlGraphics(const DisplayOptions& options)
    : options_(options), canvas_(kDesignWidth, kDesignHeight) {
    if (!options_.headless) {
        displayFailure_ = openVideo();
        // A failed video start is no error here: the reason is kept and the rest runs headless.
        // The flag also keeps the destructor from closing a subsystem that never opened.
        if (!displayFailure_.empty()) options_.headless = true;
    }
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    if (options_.headless) return;
    try {
        display_ = std::make_unique<WindowDisplay>(options_, canvas_);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was opened
        // above is closed by hand.
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

SdlGraphics::~SdlGraphics() {
    // Fonts have to be closed while SDL_ttf is still running, and the display has to go before the
    // video subsystem does.
    for (auto& [key, f] : openFonts_) TTF_CloseFont(f);
    display_.reset();
    TTF_Quit();
    if (!options_.headless) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::shared_ptr<Texture> SdlGraphics::loadImage(const std::string& fullPath, std::string* error) {
    bool opaque = false;
    SDL_Surface* surface = decodePicture(fullPath, error, pictureMemory_.get(), &opaque);
    if (!surface) return nullptr;
    // Where opaque stays false the texture finds out by looking at the pixels.
    return std::make_shared<SurfaceTexture>(surface, pictureMemory_, opaque);
}

bool SdlGraphics::readImageSize(const std::string& fullPath, int* width, int* height, std::string* error) {
    return readPictureSize(fullPath, width, height, error);
}

// Keeps one open font for each name and size, owned by openFonts_ until the destructor. It takes
// no lock itself: renderText calls it with textMutex_ held. Failures are not stored, so the next
// request tries again.
TTF_Font* SdlGraphics::font(const std::string& name, int size, std::string* error) {
    auto key = std::make_pair(name, size);
    if (auto it = openFonts_.find(key); it != openFonts_.end()) return it->second;
    std::string file = fonts_.fileFor(name);
    if (file.empty()) {
        if (error) *error = "no installed font";
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) {
        if (error) *error = TTF_GetError();
        return nullptr;
    }
    openFonts_[key] = f;
    return f;
}

std::shared_ptr<Texture> SdlGraphics::renderText(const TextRequest& request, std::string* error) {
    if (request.text.empty()) return nullptr;
    std::lock_guard lock(textMutex_);
    // Rounds to the nearest whole size and never below 1: 23.5 gives 24, 0.3 gives 1.
    int size = std::max(1, static_cast<int>(std::lround(request.size)));
    TTF_Font* f = font(request.font, size, error);
    if (!f) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (request.boxWidth > 0) {
        TTF_SetFontWrappedAlign(f, request.align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : request.align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_LEFT);
        // The lines are chosen here (SDL_ttf would break Chinese text anywhere) and handed
        // over with their breaks, to be split at those alone (a wrap length of 0) and aligned.
        auto measure = [f](std::string_view piece) {
            int w = 0, h = 0;
            // The piece need not end in a null byte, so it is copied into a string first. One that
            // cannot be measured counts as having no width.
            return TTF_SizeUTF8(f, std::string(piece).c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
        };
        std::string broken;
        for (const auto& line : breakLines(request.text, request.boxWidth, measure))
            broken += line + "\n";
        // The break after the last line would add an empty line: "ab" and "cd" are joined as
        // "ab\ncd".
        if (!broken.empty()) broken.pop_back();
        surface = TTF_RenderUTF8_Blended_Wrapped(f, broken.c_str(), white, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(f, request.text.c_str(), white);
    }
    // Null passes through toArgb, so the one check below covers a failed rendering and a failed
    // conversion.
    surface = toArgb(surface);
    if (!surface) {
        if (error) *error = TTF_GetError();
        return nullptr;
    }
    return textTexture(surface);
}

bool SdlGraphics::readyToDraw() { return !display_ || display_->readyToDraw(); }

// Forgets the last frame's move, which endFrame would otherwise report again.
void SdlGraphics::beginFrame() {
    moved_.clear();
    canvas_.setOffset(0, 0);
}

void SdlGraphics::setClip(const Rect& designRect) { canvas_.setClip(designRect); }

void SdlGraphics::setOffset(int x, int y) { canvas_.setOffset(x, y); }

// Shifts pixels already on the canvas and remembers where they landed for endFrame. One distance
// holds for all the rectangles, and those that are empty on the canvas are dropped.
bool SdlGraphics::moveRegions(const std::vector<Rect>& destinations, int dx, int dy) {
    moved_.clear();
    for (const Rect& r : destinations)
        if (PixelRect p = canvas_.pixelRect(r); !p.empty()) moved_.push_back(p);
    // Design points are canvas pixels, y turned over.
    movedBy_ = {dx, -dy};
    canvas_.move(moved_, movedBy_.x, movedBy_.y);
    return true;
}

void SdlGraphics::clear(Color3B color) { canvas_.fill(color); }

void SdlGraphics::drawTexture(const Texture& texture, const Rect& source, const Rect& dest, Color3B tint,
                              std::uint8_t alpha) {
    // The cast is unchecked: only textures made by loadImage or renderText may be passed in.
    const auto& surface = static_cast<const SurfaceTexture&>(texture);
    canvas_.draw(surface.view(), source, dest, tint, alpha);
}

void SdlGraphics::drawPixels(const PixelImage& image, const Rect& dest, std::uint8_t alpha) {
    if (image.empty()) return;
    // The view borrows the image's pixels for this one call, with no texture made.
    PixelView view{image.pixels(), image.width(), image.height(), image.pitch()};
    view.alphaUnused = true;
    const Rect whole{0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())};
    canvas_.draw(view, whole, dest, kWhite, alpha);
}

void SdlGraphics::endFrame(const std::vector<Rect>& repainted) {
    // Comes before the early return, so that a headless canvas is finished as well.
    canvas_.finish();
    if (!display_) return;
    std::vector<PixelRect> rects;
    rects.reserve(repainted.size());
    for (const Rect& r : repainted) rects.push_back(canvas_.pixelRect(r));
    display_->frame(rects, {moved_, movedBy_.x, movedBy_.y});
}

void SdlGraphics::present() {
    if (display_) display_->refresh();
}

void SdlGraphics::pump() {
    if (display_) display_->pump();
}

void SdlGraphics::finishPresenting() {
    if (display_) display_->waitShown();
}

void SdlGraphics::takeFocus() {
    if (display_) display_->takeFocus();
}

void SdlGraphics::keyRead(std::chrono::steady_clock::time_point at) {
    if (display_) display_->keyRead(at);
}

bool SdlGraphics::saveScreenshot(const std::string& path) {
    const std::string png = encodePng(canvas_.pixels(), canvas_.width(), canvas_.height());
    // Leaves before the file is opened, so a failed encoding does not empty an existing one.
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // A write that fails late (a full disk) shows only when the last buffer goes out.
    out.close();
    // The stream remembers a failure, so this one test covers opening, writing and closing.
    return !out.fail();
}

FrameCopy SdlGraphics::copyFrame() const {
    FrameCopy copy;
    copy.width = canvas_.width();
    copy.height = canvas_.height();
    // A full copy, about 8 MB at 1920x1080, which later drawing does not change.
    copy.pixels.assign(canvas_.pixels(), canvas_.pixels() + static_cast<std::size_t>(copy.width) * copy.height);
    return copy;
}

} // namespace engine::sdl
