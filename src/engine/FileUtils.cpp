/*
 * Wraps file checks so that failures come back as false, and resolves resource names against an
 * ordered list of folders.
 */
#include "engine/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The result rests on what is there afterwards: an existing folder gives true, a plain file in
    // its place false.
    return fs::is_directory(path, ec);
}

bool FileUtils::isFileExist(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileUtils::removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::string FileUtils::withSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    auto it = std::find(searchPaths_.begin(), searchPaths_.end(), p);
    if (it != searchPaths_.end()) {
        // A known folder moves only when asked to the front, so a, b becomes b, a; otherwise the
        // change count stays as it is.
        if (!front || it == searchPaths_.begin()) return;
        searchPaths_.erase(it);
    }
    ++searchPathsChanges_;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isFileExist(name) ? name : std::string();
    for (const auto& dir : searchPaths_) {
        // With patch/ before res/, the name a.png gives patch/a.png if that file exists, else
        // res/a.png if that does.
        std::string candidate = dir + name;
        if (isFileExist(candidate)) return candidate;
    }
    return {};
}

const char* packageVersionText() { return PORTAL_VERSION_TEXT; }

} // namespace engine
