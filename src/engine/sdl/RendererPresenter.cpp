#include "engine/sdl/RendererPresenter.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/sdl/SoftwareCanvas.h"

namespace engine::sdl {

namespace {

// Mesa's and SDL's own CPU rasterisers: with them the renderer only adds copies.
bool rasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01); // GL_RENDERER
    if (!name) return false;
    std::string device(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (device.find(cpu) != std::string::npos) return true;
    return false;
}

} // namespace

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window, int canvasWidth, int canvasHeight,
                                                             bool refuseSoftware, std::string* why) {
    // A present must not wait for the vertical blank: keys are read on the same thread.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer && !refuseSoftware) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        if (why) *why = std::string("no renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (refuseSoftware && rasterisesInSoftware(renderer)) {
        SDL_DestroyRenderer(renderer);
        if (why) *why = "the renderer rasterises in software";
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             canvasWidth, canvasHeight);
    if (!texture) {
        if (why) *why = std::string("no texture: ") + SDL_GetError();
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::unique_ptr<RendererPresenter>(new RendererPresenter(renderer, texture));
}

RendererPresenter::~RendererPresenter() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

void RendererPresenter::stage(SoftwareCanvas& canvas, const std::vector<PixelRect>& rects) {
    staged_.clear();
    for (const PixelRect& given : rects) {
        PixelRect r = given.clippedTo(canvas.width(), canvas.height());
        if (r.empty()) continue;
        SDL_Rect px{r.x, r.y, r.w, r.h};
        SDL_UpdateTexture(texture_, &px, canvas.pixels() + static_cast<std::size_t>(r.y) * canvas.width() + r.x,
                          canvas.width() * 4);
        staged_.push_back(r);
    }
}

void RendererPresenter::restage(SoftwareCanvas& canvas) {
    stage(canvas, {PixelRect{0, 0, canvas.width(), canvas.height()}});
}

void RendererPresenter::show() {
    // The back buffer holds nothing after a swap, so the GPU stretches the whole texture
    // again; the upload above is what costs the CPU, and it is only the changed rectangles.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

} // namespace engine::sdl
