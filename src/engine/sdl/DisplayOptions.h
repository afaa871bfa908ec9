#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace engine::sdl {

// How frames reach the window: through its surface without a GPU, through SDL's renderer,
// or whichever suits (the surface when the renderer would rasterise on the CPU).
enum class PresentMode { Auto, Surface, Renderer };

struct DisplayOptions {
    bool headless = true;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;
    std::string title = "Portal";
    PresentMode present = PresentMode::Auto;
    // When set, receives one line per present: what was shown and how long it took.
    std::function<void(const std::string&)> trace;
    // When the program started, for the trace's time to the first frame shown.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

} // namespace engine::sdl
