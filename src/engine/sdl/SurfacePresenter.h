#pragma once

#include <atomic>
#include <vector>

#include "engine/sdl/Presenter.h"
#include "engine/sdl/SurfaceScaler.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace engine::sdl {

// Presents without a GPU through the window's own surface. At the canvas's size the canvas
// draws straight in the surface, and only the changed rectangles are sent to the display;
// at any other size the changed rectangles are stretched into it first.
// Pixels a scroll moved are sent like any other change: on X, having the server copy them
// within the window instead costs it about as much as reading them from shared memory
// (bench/engine/measure-x-copy.sh), and would leave wrong pixels wherever the source lay
// under another window.
class SurfacePresenter final : public Presenter {
public:
    // Throws std::runtime_error when the window has no surface to draw in.
    explicit SurfacePresenter(SDL_Window* window);
    // Takes the canvas back out of the surface, which goes with the window.
    ~SurfacePresenter() override;
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;

    void stage(SoftwareCanvas& canvas, const std::vector<PixelRect>& rects) override;
    void show() override;
    void restage(SoftwareCanvas& canvas) override;
    bool threaded() const override { return !backedByRenderer_; }
    bool drawsInPlace() const override { return inPlace_ != nullptr; }
    const char* name() const override { return "surface"; }
    const std::vector<PixelRect>& staged() const override { return staged_; }

    SDL_Surface* surface() const { return surface_; }

private:
    static int onEvent(void* self, SDL_Event* event);
    // Takes the window's surface again when SDL may have made a new one (the window was
    // resized); true when it did.
    bool attach(SoftwareCanvas& canvas);
    void copy(const SoftwareCanvas& canvas, const PixelRect& source);

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    // Where the video driver has no surface of its own (Wayland, KMS/DRM), SDL backs the
    // window's surface with a renderer of its own, whose GL context answers only on the
    // thread that made it: the surface is then shown from the main thread.
    bool backedByRenderer_ = false;
    // SDL lets go of a surface whose window was resized when it is next asked for one, and
    // says so by an event as it happens: until then the old one stays whole.
    std::atomic<bool> stale_{true};
    SoftwareCanvas* inPlace_ = nullptr; // the canvas drawing in the surface
    int canvasWidth_ = 0, canvasHeight_ = 0;
    bool direct_ = false; // the surface holds 0xXXRRGGBB pixels
    std::vector<std::uint32_t> converted_; // the window-sized picture, for other pixel formats
    SurfaceScaler scaler_;
    std::vector<PixelRect> staged_;
};

} // namespace engine::sdl
