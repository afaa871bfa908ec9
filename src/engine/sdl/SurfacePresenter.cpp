#include "engine/sdl/SurfacePresenter.h"

#include <SDL.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/sdl/SoftwareCanvas.h"

namespace engine::sdl {

SurfacePresenter::SurfacePresenter(SDL_Window* window) : window_(window) {
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) throw std::runtime_error(std::string("SDL window surface: ") + SDL_GetError());
}

bool SurfacePresenter::attach(int canvasWidth, int canvasHeight) {
    SDL_Surface* now = SDL_GetWindowSurface(window_);
    if (!now) return false;
    // A new surface may come back at the address of the one it replaced: its size and
    // pixels tell them apart.
    if (now == surface_ && now->pixels == pixels_ && now->w == width_ && now->h == height_ &&
        canvasWidth == canvasWidth_ && canvasHeight == canvasHeight_)
        return false;
    surface_ = now;
    pixels_ = now->pixels;
    width_ = now->w;
    height_ = now->h;
    canvasWidth_ = canvasWidth;
    canvasHeight_ = canvasHeight;
    Uint32 format = surface_->format->format;
    direct_ = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && surface_->pitch % 4 == 0;
    converted_.clear();
    if (!direct_) converted_.assign(static_cast<std::size_t>(surface_->w) * surface_->h, 0);
    scaler_.setSizes(canvasWidth, canvasHeight, surface_->w, surface_->h);
    return true;
}

void SurfacePresenter::copy(const SoftwareCanvas& canvas, const PixelRect& source) {
    bool sameSize = surface_->w == canvas.width() && surface_->h == canvas.height();
    PixelRect target = sameSize ? source : scaler_.reach(source);
    if (target.empty()) return;
    std::uint32_t* pixels = direct_ ? static_cast<std::uint32_t*>(surface_->pixels) : converted_.data();
    int pitch = direct_ ? surface_->pitch / 4 : surface_->w;
    if (sameSize) {
        for (int y = target.y; y < target.bottom(); ++y)
            std::memcpy(pixels + static_cast<std::size_t>(y) * pitch + target.x,
                        canvas.pixels() + static_cast<std::size_t>(y) * canvas.width() + target.x,
                        static_cast<std::size_t>(target.w) * 4);
    } else {
        scaler_.scale(canvas.pixels(), canvas.width(), pixels, pitch, target);
    }
    if (!direct_) {
        const std::uint32_t* from = converted_.data() + static_cast<std::size_t>(target.y) * surface_->w + target.x;
        auto* to = static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(target.y) * surface_->pitch +
                   static_cast<std::size_t>(target.x) * surface_->format->BytesPerPixel;
        SDL_ConvertPixels(target.w, target.h, SDL_PIXELFORMAT_ARGB8888, from, surface_->w * 4,
                          surface_->format->format, to, surface_->pitch);
    }
    addMerged(staged_, target);
}

void SurfacePresenter::stage(const SoftwareCanvas& canvas, const std::vector<PixelRect>& rects) {
    staged_.clear();
    if (attach(canvas.width(), canvas.height())) {
        // A new surface starts empty: all of it is shown again.
        copy(canvas, PixelRect{0, 0, canvas.width(), canvas.height()});
        return;
    }
    for (const PixelRect& r : rects) copy(canvas, r.clippedTo(canvas.width(), canvas.height()));
}

void SurfacePresenter::restage(const SoftwareCanvas& canvas) {
    stage(canvas, {PixelRect{0, 0, canvas.width(), canvas.height()}});
}

void SurfacePresenter::show() {
    if (staged_.empty()) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(staged_.size());
    for (const PixelRect& r : staged_) rects.push_back({r.x, r.y, r.w, r.h});
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

} // namespace engine::sdl
