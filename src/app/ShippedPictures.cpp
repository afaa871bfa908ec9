#include "app/ShippedPictures.h"

#include <filesystem>

namespace {

// What the first screens draw: the loading logo, the background of every scene, the
// corner logo.
constexpr const char* kFirstPictures[] = {"Common/logo_window.png", "Common/MainFrameBK.png", "Common/Logo.png"};

} // namespace

std::string checkShippedPictures(const std::string& folder) {
    std::error_code ec;
    for (const char* picture : kFirstPictures)
        if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / picture, ec))
            return "the picture folder " + folder + " (--res, PORTAL_RES) holds no shipped pictures: " + picture +
                   " is missing";
    return "";
}
