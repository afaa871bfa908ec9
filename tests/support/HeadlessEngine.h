#pragma once

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlGraphics.h"

namespace testing_support {

// Gives the engine the headless display the portal draws on without a screen, puts the
// shipped pictures on its search path and captures its log instead of printing it.
std::unique_ptr<engine::sdl::SdlGraphics> attachHeadlessDisplay(engine::Engine& engine);
// Captures the engine's log instead of printing it.
void captureLog(engine::Engine& engine);
// Takes the display away again, before it goes: textures go first.
void detachDisplay(engine::Engine& engine);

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
// "Suite-Test" of the test that runs now, fit for a folder name.
std::string currentTestName();

} // namespace testing_support
