#include "engine/sdl/WindowDisplay.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/sdl/PresentThread.h"
#include "engine/sdl/RendererPresenter.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "engine/sdl/SurfacePresenter.h"
#include "engine/sdl/X11WindowManager.h"

namespace engine::sdl {

namespace {

// Without a device node under /dev/dri (or with Mesa told to stay on the CPU) no GPU can
// be had, and asking the renderer would only load a software rasteriser to find that out.
bool gpuMayExist() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && std::strcmp(soft, "0") != 0)
        return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        (void)entry;
        return true;
    }
    return false;
}

std::unique_ptr<Presenter> surfacePresenter(SDL_Window* window, std::string* why) {
    // SDL would otherwise back the window surface with a GL texture on X11, which is the
    // very copy this path avoids.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    try {
        return std::make_unique<SurfacePresenter>(window);
    } catch (const std::exception& e) {
        if (why) *why = e.what();
        return nullptr;
    }
}

std::unique_ptr<Presenter> choosePresenter(PresentMode mode, SDL_Window* window, const SoftwareCanvas& canvas) {
    std::string why;
    std::unique_ptr<Presenter> chosen;
    if (mode == PresentMode::Renderer)
        chosen = RendererPresenter::create(window, canvas.width(), canvas.height(), false, &why);
    else if (mode == PresentMode::Auto && gpuMayExist())
        chosen = RendererPresenter::create(window, canvas.width(), canvas.height(), true, &why);
    if (!chosen) chosen = surfacePresenter(window, &why);
    if (!chosen && mode != PresentMode::Renderer)
        chosen = RendererPresenter::create(window, canvas.width(), canvas.height(), false, &why);
    if (!chosen) throw std::runtime_error("SDL: nothing can show the window: " + why);
    return chosen;
}

double ms(WindowDisplay::TimePoint from, WindowDisplay::TimePoint to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

WindowDisplay::WindowDisplay(const DisplayOptions& options, SoftwareCanvas& canvas)
    : options_(options), canvas_(canvas) {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = options_.windowWidth, h = options_.windowHeight;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) {
        // A borderless window of the display's own size at its origin covers the display
        // even where no window manager is there to carry out a full-screen request.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0) {
            x = bounds.x;
            y = bounds.y;
            w = bounds.w;
            h = bounds.h;
        }
        flags = SDL_WINDOW_BORDERLESS;
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), x, y, w, h, flags);
    if (!window_) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    // Where one runs, the window manager is asked for full screen too (above panels, no
    // decorations). Without one SDL would wait a tenth of a second for an answer that
    // never comes, so X without a window manager is not asked.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (options_.fullscreen && (!driver || std::strcmp(driver, "x11") != 0 || x11WindowManagerRuns(window_)))
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    try {
        presenter_ = choosePresenter(options_.present, window_, canvas_);
    } catch (...) {
        SDL_DestroyWindow(window_);
        throw;
    }
    if (presenter_->threaded()) {
        thread_ = std::make_unique<PresentThread>([this] {
            if (waiting_.exchange(false)) wakeInputWait();
        });
    }
    if (options_.trace) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        options_.trace(std::string("present: through the ") + presenter_->name() + " on " +
                       SDL_GetCurrentVideoDriver() + ", window " + std::to_string(ww) + "x" + std::to_string(wh));
    }
}

WindowDisplay::~WindowDisplay() {
    thread_.reset(); // finishes the present in flight
    presenter_.reset();
    SDL_DestroyWindow(window_);
}

bool WindowDisplay::readyToDraw() {
    if (!thread_ || !presenter_->drawsInPlace() || !thread_->busy()) return true;
    waiting_ = true; // the present thread wakes the main loop when it is free
    if (thread_->busy()) return false;
    waiting_ = false;
    return true;
}

void WindowDisplay::frame(const std::vector<PixelRect>& rects, const MovedPixels& moved) {
    for (const PixelRect& r : moved.rects) addMerged(pending_, r);
    for (const PixelRect& r : rects) addMerged(pending_, r);
    handOver();
}

void WindowDisplay::keyRead(TimePoint at) {
    if (!pendingKey_) pendingKey_ = at;
}

void WindowDisplay::pump() {
    handOver();
    traceFinished();
}

void WindowDisplay::refresh() {
    waitShown();
    pending_.clear();
    presenter_->restage(canvas_);
    presenter_->show();
}

void WindowDisplay::waitShown() {
    if (thread_) thread_->waitIdle();
    handOver();
    if (thread_) thread_->waitIdle();
    traceFinished();
}

void WindowDisplay::takeFocus() {
    SDL_RaiseWindow(window_);
    // Without a window manager nobody hands the focus on when a program's window goes: X
    // leaves it on that window's parent, the root, so keys reach no one until it is set.
    SDL_SetWindowInputFocus(window_);
    refresh();
}

void WindowDisplay::handOver() {
    if (pending_.empty()) return;
    if (thread_ && thread_->busy()) {
        waiting_ = true; // the present thread wakes the main loop when it is free
        if (thread_->busy()) return;
        waiting_ = false;
    }
    presenter_->stage(canvas_, pending_);
    pending_.clear();
    Shown record{pendingKey_, {}, {}, presenter_->staged().size(), 0};
    pendingKey_.reset();
    for (const PixelRect& r : presenter_->staged()) record.pixels += r.area();
    auto job = [this, record]() mutable {
        record.begun = std::chrono::steady_clock::now();
        presenter_->show();
        record.done = std::chrono::steady_clock::now();
        if (options_.trace) {
            std::lock_guard lock(shownMutex_);
            shown_.push_back(record);
        }
    };
    if (thread_)
        thread_->start(std::move(job));
    else
        job();
}

void WindowDisplay::traceFinished() {
    if (!options_.trace) return;
    std::vector<Shown> finished;
    {
        std::lock_guard lock(shownMutex_);
        finished.swap(shown_);
    }
    for (const Shown& s : finished) {
        char line[200];
        std::snprintf(line, sizeof line, "present: %zu rects, %ld pixels, shown in %.3f ms", s.rects, s.pixels,
                      ms(s.begun, s.done));
        std::string text = line;
        if (s.key) {
            std::snprintf(line, sizeof line, ", key to present %.3f ms", ms(*s.key, s.done));
            text += line;
        }
        if (!firstTraced_) {
            std::snprintf(line, sizeof line, ", first frame shown %.1f ms after start", ms(options_.started, s.done));
            text += line;
            firstTraced_ = true;
        }
        options_.trace(text);
    }
}

} // namespace engine::sdl
