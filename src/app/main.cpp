#include <malloc.h>

#include <cstdlib>
#include <iostream>

#include "app/Options.h"
#include "app/Portal.h"
#include "app/ResourceDir.h"
#include "app/Script.h"
#include "app/StopSignals.h"

namespace {

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x && *x) || (wayland && *wayland) || (driver && *driver && std::string(driver) != "dummy");
}

} // namespace

int main(int argc, char** argv) {
    // Decoded pictures are large blocks that come and go as tiles scroll. With a fixed
    // threshold each is mapped on its own and goes back to the system when freed, rather
    // than the heap growing its threshold and holding on to them.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseOptions(args, [](const std::string& name) -> std::optional<std::string> {
        if (const char* v = std::getenv(name.c_str())) return std::string(v);
        return std::nullopt;
    });
    if (!parsed.error.empty()) {
        std::cerr << "portal: " << parsed.error << "\n";
        return 2;
    }
    Options options = parsed.options;
    const std::string shippedPictures = defaultResourceDir(PORTAL_DEFAULT_RES_DIR);
    if (options.help) {
        std::cout << optionsHelp(shippedPictures);
        return 0;
    }
    if (options.resourceDir.empty()) options.resourceDir = shippedPictures;
    if (std::string missing = checkShippedPictures(options.resourceDir); !missing.empty()) {
        std::cerr << "portal: " << missing << "\n";
        return 2;
    }
    if (!options.headless && !hasDisplay()) options.headless = true;

    try {
        ParsedScript script;
        if (!options.script.empty()) {
            std::string text, error;
            if (!readScriptFile(options.script, text, error)) {
                std::cerr << "portal: " << error << "\n";
                return 2;
            }
            script = parseScript(text, options.script);
            if (!script.error.empty()) {
                std::cerr << "portal: " << script.error << "\n";
                return 2;
            }
        }

        // From here on SIGTERM, SIGINT and SIGHUP stop the portal in order, also while it
        // is still being built.
        StopSignals stopSignals;
        Portal portal(options);
        const auto attached = stopSignals.attach([&portal](int signal) { portal.requestStop(StopSignals::name(signal)); });
        if (!portal.start()) return 1;
        if (!options.script.empty()) {
            std::string error = runScript(script, portal);
            if (!error.empty()) {
                std::cerr << "portal: " << options.script << ": " << error << "\n";
                return 1;
            }
            return 0;
        }
        return portal.runMainLoop();
    } catch (const std::exception& e) {
        std::cerr << "portal: " << e.what() << "\n";
        return 1;
    }
}
