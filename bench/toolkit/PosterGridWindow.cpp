// The poster grid of toolkit_bench (a Normal frame of 160 Film tiles, 32 rows of 5) in a
// real window on the real clock, driven by keys from the window system: a harness page for
// window figures (bench/startup/measure-window.sh grid). Arrows move the focus, Escape
// quits; it also quits after --idle-quit seconds without a key once a key has come.
//
//   poster_grid_window [--fullscreen] [--present auto|surface|renderer] [--idle-quit SECONDS]
//                      [--poster FILE]
//
// Every tile shows the same poster: by default the shipped placeholder, which is translucent
// all over (every pixel blended); --poster gives an opaque one, as a catalogue's JPEG is.
//
// Each present is traced on standard error ("present: ... key to present N ms").
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "HeadlessEngine.h"
#include "PosterGrid.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlGraphics.h"
#include "engine/sdl/SdlInput.h"

int main(int argc, char** argv) {
    engine::sdl::DisplayOptions display;
    display.headless = false;
    double idleQuit = 5;
    std::string poster = "Common/ImgReady.png";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--fullscreen") display.fullscreen = true;
        else if (arg == "--present" && i + 1 < argc) {
            std::string mode = argv[++i];
            display.present = mode == "surface"    ? engine::sdl::PresentMode::Surface
                              : mode == "renderer" ? engine::sdl::PresentMode::Renderer
                                                   : engine::sdl::PresentMode::Auto;
        } else if (arg == "--idle-quit" && i + 1 < argc) idleQuit = std::atof(argv[++i]);
        else if (arg == "--poster" && i + 1 < argc) poster = argv[++i];
    }
    display.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };

    engine::RealClock clock;
    engine::Engine e(clock);
    e.files.addSearchPath(testing_support::resourceDir());
    engine::sdl::SdlGraphics graphics(display);
    if (graphics.headless()) {
        std::fprintf(stderr, "poster_grid_window: %s\n", graphics.displayFailure().c_str());
        return 1;
    }
    e.setGraphics(&graphics);

    auto scene = engine::Scene::create("PosterGrid");
    TVFramePtr frame = CreatePosterGrid(e, poster);
    scene->addChild(frame->GetLayer());
    e.director.runWithScene(scene);
    frame->SetSelect(true);

    using namespace std::chrono;
    auto lastKey = steady_clock::time_point::max();
    for (bool quit = false; !quit;) {
        auto input = engine::sdl::pollInput();
        quit = input.quit;
        if (!input.keys.empty()) {
            graphics.keyRead(input.readAt);
            lastKey = input.readAt;
        }
        for (auto key : input.keys) {
            if (key == engine::Key::Back) quit = true;
            else if (key != engine::Key::Enter) frame->OnKey(key);
        }
        e.director.tick();
        graphics.pump();
        if (lastKey != steady_clock::time_point::max() &&
            duration<double>(steady_clock::now() - lastKey).count() > idleQuit)
            quit = true;
        // As the portal's main loop: a frame's time while an animation runs, else until a key.
        double wait = e.actions.runningCount() > 0 ? 1.0 / 60 : 0.5;
        engine::sdl::waitForInput(static_cast<int>(std::ceil(wait * 1000)));
    }
    e.setGraphics(nullptr);
    e.textures.clear();
    return 0;
}
