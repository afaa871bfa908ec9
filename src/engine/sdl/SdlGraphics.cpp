#include "engine/sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <stdexcept>

namespace engine::sdl {

namespace {

constexpr int kDesignWidth = 1920, kDesignHeight = 1080;

// A picture in memory as 32-bit ARGB pixels, ready for the software canvas.
class SurfaceTexture final : public Texture {
public:
    explicit SurfaceTexture(SDL_Surface* surface) : Texture(surface->w, surface->h), surface_(surface) {
        opaque_ = isOpaque(view());
    }
    ~SurfaceTexture() override { SDL_FreeSurface(surface_); }
    PixelView view() const {
        return {static_cast<const std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4,
                opaque_};
    }

private:
    SDL_Surface* surface_;
    bool opaque_ = false;
};

SDL_Surface* toArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && surface->pitch % 4 == 0) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

} // namespace

SdlGraphics::SdlGraphics(const DisplayOptions& options)
    : options_(options), canvas_(kDesignWidth, kDesignHeight) {
    Uint32 systems = options_.headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(systems) != 0) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (options_.headless) return;

    Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.windowWidth, options_.windowHeight, flags);
    if (!window_) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("SDL renderer: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kDesignWidth,
                                kDesignHeight);
    if (!screen_) throw std::runtime_error(std::string("SDL texture: ") + SDL_GetError());
}

SdlGraphics::~SdlGraphics() {
    for (auto& [key, f] : openFonts_) TTF_CloseFont(f);
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    if (!options_.headless) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::shared_ptr<Texture> SdlGraphics::loadImage(const std::string& fullPath, std::string* error) {
    SDL_Surface* surface = toArgb(IMG_Load(fullPath.c_str()));
    if (!surface) {
        if (error) *error = IMG_GetError();
        return nullptr;
    }
    return std::make_shared<SurfaceTexture>(surface);
}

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
    int size = std::max(1, static_cast<int>(std::lround(request.size)));
    TTF_Font* f = font(request.font, size, error);
    if (!f) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (request.boxWidth > 0) {
        TTF_SetFontWrappedAlign(f, request.align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : request.align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(f, request.text.c_str(), white,
                                                 static_cast<Uint32>(std::lround(request.boxWidth)));
    } else {
        surface = TTF_RenderUTF8_Blended(f, request.text.c_str(), white);
    }
    surface = toArgb(surface);
    if (!surface) {
        if (error) *error = TTF_GetError();
        return nullptr;
    }
    return std::make_shared<SurfaceTexture>(surface);
}

void SdlGraphics::beginFrame() { changed_.clear(); }

void SdlGraphics::setClip(const Rect& designRect) { canvas_.setClip(designRect); }

void SdlGraphics::clear(Color3B color) { canvas_.fill(color); }

void SdlGraphics::drawTexture(const Texture& texture, const Rect& source, const Rect& dest, Color3B tint,
                              std::uint8_t alpha) {
    const auto& surface = static_cast<const SurfaceTexture&>(texture);
    canvas_.draw(surface.view(), source, dest, tint, alpha);
    changed_.push_back(dest);
}

void SdlGraphics::endFrame() {
    canvas_.flush();
    if (!screen_) return;
    // Copy only what this frame drew into the window's texture.
    for (const Rect& r : changed_) {
        Rect c = r.intersection(Rect{0, 0, float(kDesignWidth), float(kDesignHeight)});
        if (c.empty()) continue;
        SDL_Rect px{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(kDesignHeight - c.top())),
                    0, 0};
        px.w = std::min(kDesignWidth, static_cast<int>(std::ceil(c.right()))) - px.x;
        px.h = std::min(kDesignHeight, static_cast<int>(std::ceil(kDesignHeight - c.y))) - px.y;
        if (px.w <= 0 || px.h <= 0) continue;
        const std::uint32_t* start = canvas_.pixels() + static_cast<std::size_t>(px.y) * kDesignWidth + px.x;
        SDL_UpdateTexture(screen_, &px, start, kDesignWidth * 4);
    }
    present();
}

void SdlGraphics::present() {
    if (!renderer_) return;
    if (changed_.empty()) SDL_UpdateTexture(screen_, nullptr, canvas_.pixels(), kDesignWidth * 4);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, screen_, nullptr, nullptr); // stretched to the window: exact fit
    SDL_RenderPresent(renderer_);
}

bool SdlGraphics::saveScreenshot(const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(canvas_.pixels()),
                                                              kDesignWidth, kDesignHeight, 32, kDesignWidth * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(surface);
    if (!rgb) return false;
    bool ok = IMG_SavePNG(rgb, path.c_str()) == 0;
    SDL_FreeSurface(rgb);
    return ok;
}

} // namespace engine::sdl
