#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/Presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// Presents through SDL's renderer, for a real GPU: the changed rectangles are uploaded into
// a design-sized texture that the GPU stretches to the window. Runs on the main thread,
// which owns the renderer's context, and never waits for the vertical blank.
class RendererPresenter final : public Presenter {
public:
    // The renderer for `window`, or null (with `why` set) when none can be had, or when
    // `refuseSoftware` and the only one is a software rasteriser.
    static std::unique_ptr<RendererPresenter> create(SDL_Window* window, int canvasWidth, int canvasHeight,
                                                     bool refuseSoftware, std::string* why);
    ~RendererPresenter() override;

    void stage(SoftwareCanvas& canvas, const std::vector<PixelRect>& rects) override;
    void show() override;
    void restage(SoftwareCanvas& canvas) override;
    bool threaded() const override { return false; }
    const char* name() const override { return "renderer"; }
    const std::vector<PixelRect>& staged() const override { return staged_; }

private:
    RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {}

    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    std::vector<PixelRect> staged_;
};

} // namespace engine::sdl
