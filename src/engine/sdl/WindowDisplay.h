#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdl/DisplayOptions.h"
#include "engine/sdl/PixelRect.h"

struct SDL_Window;

namespace engine::sdl {

class Presenter;
class PresentThread;
class SoftwareCanvas;

// The window and what it shows of the canvas. Each frame's repainted rectangles are handed
// to the display once each; while the display is still busy with the last frame, new ones
// gather and go together as soon as it is free, so drawing and reading keys never wait.
class WindowDisplay {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Throws std::runtime_error when the window cannot be made or nothing can show it.
    WindowDisplay(const DisplayOptions& options, SoftwareCanvas& canvas);
    ~WindowDisplay();
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    // False while the display still reads the pixels the canvas would draw the next frame
    // in; the present thread then wakes the main loop when it is done.
    bool readyToDraw();
    // After a frame: these canvas rectangles were drawn, after `moved` moved.
    void frame(const std::vector<PixelRect>& rects, const MovedPixels& moved = {});
    // Hands over what waits if the display is free, and traces the presents that finished.
    void pump();
    // Shows the whole canvas again (the window was exposed or resized).
    void refresh();
    // A key was read at `at`: the next present shows its answer.
    void keyRead(TimePoint at);
    // Waits until all that was handed over is shown (tests, shutdown).
    void waitShown();
    // Puts the window above every other and gives it the keyboard (after another program
    // took the screen), with or without a window manager.
    void takeFocus();

    const Presenter& presenter() const { return *presenter_; }
    SDL_Window* window() const { return window_; }

private:
    struct Shown {
        std::optional<TimePoint> key;
        TimePoint begun, done;
        std::size_t rects;
        long pixels;
    };
    void handOver();
    void traceFinished();

    DisplayOptions options_;
    SoftwareCanvas& canvas_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<PresentThread> thread_;
    std::vector<PixelRect> pending_;
    std::optional<TimePoint> pendingKey_;
    std::atomic<bool> waiting_{false};
    std::mutex shownMutex_;
    std::vector<Shown> shown_;
    bool firstTraced_ = false;
};

} // namespace engine::sdl
