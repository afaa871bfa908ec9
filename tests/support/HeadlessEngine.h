#pragma once

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlGraphics.h"

namespace testing_support {

// A whole engine as the portal runs it headless: the real software renderer, the shipped
// pictures on the search path, and a manual clock that tests advance.
struct HeadlessEngine {
    HeadlessEngine();
    ~HeadlessEngine();

    // Advances the clock in steps of one frame, running the main loop after each step.
    void run(double seconds, double frame = 1.0 / 60);
    // One main-loop iteration without moving the clock.
    bool tick() { return engine.director.tick(); }

    engine::ManualClock clock;
    engine::Engine engine{clock};
    std::unique_ptr<engine::sdl::SdlGraphics> graphics;
};

// Where the build put the shipped pictures.
std::string resourceDir();
// A fresh empty folder for one test, removed at the end of the test program.
std::string temporaryDir(const std::string& name);

} // namespace testing_support
