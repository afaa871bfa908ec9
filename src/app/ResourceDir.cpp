#include "app/ResourceDir.h"

#include <filesystem>

namespace {

// What the first screens draw: the loading logo, the background of every scene, the
// corner logo.
constexpr const char* kFirstPictures[] = {"Common/logo_window.png", "Common/MainFrameBK.png", "Common/Logo.png"};

} // namespace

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

std::string checkShippedPictures(const std::string& folder) {
    std::error_code ec;
    for (const char* picture : kFirstPictures)
        if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / picture, ec))
            return "the picture folder " + folder + " (--res, PORTAL_RES) holds no shipped pictures: " + picture +
                   " is missing";
    return "";
}
