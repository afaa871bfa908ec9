/*
 * Sets up and takes down the headless display for tests, and hands out resource and temporary
 * folders. The engine holds only a plain pointer to the graphics, so whoever owns them must call
 * detachDisplay before they are destroyed.
 */
#include "HeadlessEngine.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/VirtualTime.h"

namespace testing_support {

std::unique_ptr<engine::sdl::SdlGraphics> attachHeadlessDisplay(engine::Engine& engine) {
    engine::sdl::DisplayOptions options;
    options.headless = true;
    auto graphics = std::make_unique<engine::sdl::SdlGraphics>(options);
    engine.setGraphics(graphics.get());
    captureLog(engine);
    engine.files.addSearchPath(resourceDir());
    return graphics;
}

void captureLog(engine::Engine& engine) {
    engine.log.setStderr(false);
    engine.log.startCapture();
}

void detachDisplay(engine::Engine& engine) {
    engine.setGraphics(nullptr);
    engine.textures.clear();
}

HeadlessEngine::HeadlessEngine() : graphics(attachHeadlessDisplay(engine)) {}

// The body runs before the members are destroyed, so the graphics still exist while the textures
// are released.
HeadlessEngine::~HeadlessEngine() { detachDisplay(engine); }

void HeadlessEngine::run(double seconds, double frame) {
    engine::runVirtual(engine, clock, seconds, frame, [] {});
}

std::string resourceDir() { return PORTAL_TEST_RES_DIR; }

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "outside-a-test"; // a benchmark's box
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized tests have slashes in their names, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '-';
    return name;
}

namespace {
// The process id keeps test programs running at the same time out of each other's folders.
struct TempRoot {
    std::filesystem::path path;
    TempRoot() {
        path = std::filesystem::temp_directory_path() / ("portal-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~TempRoot() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
} // namespace

std::string temporaryDir(const std::string& name) {
    // Created on the first call and removed when the program exits normally.
    static TempRoot root;
    auto dir = root.path / name;
    std::error_code ec;
    // Clears what an earlier call with the same name left, so the folder starts empty.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace testing_support
