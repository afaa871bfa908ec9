#pragma once

#include <vector>

#include "engine/sdl/Presenter.h"
#include "engine/sdl/SurfaceScaler.h"

struct SDL_Window;
struct SDL_Surface;

namespace engine::sdl {

// Presents without a GPU: the changed rectangles are copied (at the design size) or
// stretched (at any other window size) into the window's own surface, and only they are
// sent to the display.
class SurfacePresenter final : public Presenter {
public:
    // Throws std::runtime_error when the window has no surface to draw in.
    explicit SurfacePresenter(SDL_Window* window);

    void stage(const SoftwareCanvas& canvas, const std::vector<PixelRect>& rects) override;
    void show() override;
    void restage(const SoftwareCanvas& canvas) override;
    bool threaded() const override { return true; }
    const char* name() const override { return "surface"; }
    const std::vector<PixelRect>& staged() const override { return staged_; }

    SDL_Surface* surface() const { return surface_; }

private:
    // Takes the window's surface again when SDL made a new one (the window was resized);
    // true when it did.
    bool attach(int canvasWidth, int canvasHeight);
    void copy(const SoftwareCanvas& canvas, const PixelRect& source);

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    bool direct_ = false; // the surface holds 0xXXRRGGBB pixels
    // What the surface was when last taken, to notice a new one.
    void* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> converted_; // the window-sized picture, for other pixel formats
    SurfaceScaler scaler_;
    std::vector<PixelRect> staged_;
};

} // namespace engine::sdl
