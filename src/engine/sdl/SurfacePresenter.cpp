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
    backedByRenderer_ = SDL_GetRenderer(window_) != nullptr;
    SDL_AddEventWatch(onEvent, this);
}

SurfacePresenter::~SurfacePresenter() {
    // The watch holds a bare pointer to this object, so it has to be gone before the members are.
    SDL_DelEventWatch(onEvent, this);
    if (inPlace_) inPlace_->drawInOwnMemory();
}

int SurfacePresenter::onEvent(void* self, SDL_Event* event) {
    auto* presenter = static_cast<SurfacePresenter*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        event->window.windowID == SDL_GetWindowID(presenter->window_))
        presenter->stale_ = true;
    return 0;
}

bool SurfacePresenter::attach(SoftwareCanvas& canvas) {
    // The flag is cleared before the surface is fetched: a resize arriving during the steps below
    // sets it again and the next stage() catches it. It starts out true, so the first call goes
    // through.
    if (!stale_.exchange(false) && canvas.width() == canvasWidth_ && canvas.height() == canvasHeight_) return false;
    // Asking for the surface may free the old one's pixels: the canvas leaves them first.
    if (inPlace_) {
        inPlace_->drawInOwnMemory();
        inPlace_ = nullptr;
    }
    SDL_Surface* now = SDL_GetWindowSurface(window_);
    if (!now) {
        // Nothing to draw in for now; the next frame asks again.
        stale_ = true;
        surface_ = nullptr;
        return false;
    }
    surface_ = now;
    canvasWidth_ = canvas.width();
    canvasHeight_ = canvas.height();
    Uint32 format = surface_->format->format;
    // Both formats keep red, green and blue where the canvas has them and differ only in the top
    // byte. The pitch must divide by 4 because copy() steps through rows in whole 32-bit pixels.
    direct_ = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && surface_->pitch % 4 == 0;
    converted_.clear();
    if (!direct_) converted_.assign(static_cast<std::size_t>(surface_->w) * surface_->h, 0);
    scaler_.setSizes(canvas.width(), canvas.height(), surface_->w, surface_->h);
    // drawIn() is given no pitch, so the rows must follow each other without padding: a canvas
    // 1920 wide needs a pitch of exactly 7680 bytes. A padded surface of the same size is filled
    // by copy() instead.
    if (direct_ && surface_->w == canvas.width() && surface_->h == canvas.height() &&
        surface_->pitch == canvas.width() * 4) {
        canvas.drawIn(static_cast<std::uint32_t*>(surface_->pixels));
        inPlace_ = &canvas;
    }
    return true;
}

void SurfacePresenter::copy(const SoftwareCanvas& canvas, const PixelRect& source) {
    bool sameSize = surface_->w == canvas.width() && surface_->h == canvas.height();
    PixelRect target = sameSize ? source : scaler_.reach(source);
    if (target.empty()) return;
    // Noted before the early return below, since show() must send the rectangle even when the
    // canvas has already drawn it in place.
    addMerged(staged_, target);
    if (canvas.drawsIn(surface_->pixels)) return;
    std::uint32_t* pixels = direct_ ? static_cast<std::uint32_t*>(surface_->pixels) : converted_.data();
    // Counted in pixels, not bytes. Surface rows may carry padding, while converted_ is packed at
    // the surface width.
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
        // Only the changed rectangle is converted. The target offset is in bytes and depends on
        // the format: at 2 bytes per pixel, x = 10 lies 20 bytes into the row.
        const std::uint32_t* from = converted_.data() + static_cast<std::size_t>(target.y) * surface_->w + target.x;
        auto* to = static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(target.y) * surface_->pitch +
                   static_cast<std::size_t>(target.x) * surface_->format->BytesPerPixel;
        SDL_ConvertPixels(target.w, target.h, SDL_PIXELFORMAT_ARGB8888, from, surface_->w * 4,
                          surface_->format->format, to, surface_->pitch);
    }
}

void SurfacePresenter::stage(SoftwareCanvas& canvas, const std::vector<PixelRect>& rects) {
    staged_.clear();
    if (attach(canvas)) {
        // A new surface starts empty: all of it is shown again.
        copy(canvas, PixelRect{0, 0, canvas.width(), canvas.height()});
        return;
    }
    // attach() returns false both for an unchanged surface and for none at all; the pointer tells
    // the two apart.
    if (!surface_) return;
    for (const PixelRect& r : rects) copy(canvas, r.clippedTo(canvas.width(), canvas.height()));
}

void SurfacePresenter::restage(SoftwareCanvas& canvas) {
    stage(canvas, {PixelRect{0, 0, canvas.width(), canvas.height()}});
}

void SurfacePresenter::show() {
    if (staged_.empty()) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(staged_.size());
    for (const PixelRect& r : staged_) rects.push_back({r.x, r.y, r.w, r.h});
    // A surface that SDL has given up (the window was resized) takes nothing; the next
    // frame takes the new one.
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) stale_ = true;
}

} // namespace engine::sdl
