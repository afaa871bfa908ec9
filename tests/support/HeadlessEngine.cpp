#include "HeadlessEngine.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/VirtualTime.h"

namespace testing_support {

HeadlessEngine::HeadlessEngine() {
    engine::sdl::DisplayOptions options;
    options.headless = true;
    graphics = std::make_unique<engine::sdl::SdlGraphics>(options);
    engine.setGraphics(graphics.get());
    engine.log.setStderr(false);
    engine.log.startCapture();
    engine.files.addSearchPath(resourceDir());
}

HeadlessEngine::~HeadlessEngine() {
    engine.director.setGraphics(nullptr);
    engine.textures.setGraphics(nullptr);
    engine.textures.clear();
}

void HeadlessEngine::run(double seconds, double frame) {
    engine::runVirtual(engine, clock, seconds, frame, [] {});
}

std::string resourceDir() { return PORTAL_TEST_RES_DIR; }

namespace {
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
    static TempRoot root;
    auto dir = root.path / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace testing_support
