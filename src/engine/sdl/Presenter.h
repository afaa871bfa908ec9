#pragma once

#include <vector>

#include "engine/sdl/PixelRect.h"

namespace engine::sdl {

class SoftwareCanvas;

// Hands the frame drawn on the software canvas to a window, in two halves: `stage` copies
// the changed rectangles to where the display reads them and runs on the main thread;
// `show` tells the display about them and, where `threaded` says so, runs on the present
// thread. The two never run at the same time. A presenter may have the canvas draw where
// the display reads (`drawsInPlace`): then nothing may be drawn while `show` runs.
class Presenter {
public:
    virtual ~Presenter() = default;

    // `rects` in canvas pixels, none overlapping another.
    virtual void stage(SoftwareCanvas& canvas, const std::vector<PixelRect>& rects) = 0;
    virtual void show() = 0;
    // Stages the whole canvas again after the window was exposed or resized.
    virtual void restage(SoftwareCanvas& canvas) = 0;
    // True while the canvas draws in the very pixels that `show` hands the display.
    virtual bool drawsInPlace() const { return false; }
    // True when `show` may run away from the thread that made the window.
    virtual bool threaded() const = 0;
    virtual const char* name() const = 0;
    // What the last `stage` handed over, in window pixels (for tests and the trace).
    virtual const std::vector<PixelRect>& staged() const = 0;
};

} // namespace engine::sdl
