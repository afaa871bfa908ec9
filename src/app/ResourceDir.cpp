#include "app/ResourceDir.h"

#include <filesystem>

std::string defaultResourceDir(const std::string& buildResDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = program.parent_path().parent_path() / "share" / "portal" / "res";
        // The version resource is always shipped: a folder with it is a whole res folder.
        if (fs::is_regular_file(installed / "version", ec)) return installed.string();
    }
    return buildResDir;
}
