#include "update/PatchFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Plain files and folders only: whatever else might stand in the folder is not carried
// into the new one.
bool copyFolder(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(from, ec))) return true; // nothing patched yet
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec) break;
        const auto status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status))
            fs::create_directories(target, ec);
        else if (fs::is_regular_file(status))
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
        else if (fs::is_symlink(status))
            it.disable_recursion_pending();
        if (ec) break;
    }
    if (ec) error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

// Exchanges the two folders in one step where the file system can, so that no moment
// exists without a patch folder.
bool swapInto(const fs::path& staged, const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) {
        fs::rename(staged, folder, ec);
        if (ec) error = "cannot move the patch into place: " + ec.message();
        return !ec;
    }
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        error = std::string("cannot move the patch into place: ") + std::strerror(errno);
        return false;
    }
    // A file system without the exchange: two renames, the old folder put back if the
    // second one fails.
    const fs::path old = folder.parent_path() / ("." + folder.filename().string() + ".old");
    fs::remove_all(old, ec);
    fs::rename(folder, old, ec);
    if (!ec) {
        fs::rename(staged, folder, ec);
        if (ec) {
            std::error_code back;
            fs::rename(old, folder, back);
        }
    }
    if (ec) {
        error = "cannot move the patch into place: " + ec.message();
        return false;
    }
    fs::remove_all(old, ec);
    return true;
}

} // namespace

bool applyPatch(const std::string& archivePath, const std::string& patchFolder, const platform::UnpackLimits& limits,
                std::string* errorOut) {
    std::string error;
    fs::path folder = fs::path(patchFolder).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();
    const fs::path staged = folder.parent_path() / ("." + folder.filename().string() + ".staging");

    std::error_code ec;
    fs::remove_all(staged, ec); // left behind by a run that was cut short
    bool ok = fs::create_directories(staged, ec) && copyFolder(folder, staged, error) &&
              platform::unpackArchive(archivePath, staged.string(), limits, &error) && swapInto(staged, folder, error);
    if (!ok && error.empty()) error = "cannot make " + staged.string() + ": " + ec.message();
    // After a swap the staging folder holds the old patch folder; after a failure, the
    // half-made new one. Either way it goes.
    fs::remove_all(staged, ec);
    if (!ok && errorOut) *errorOut = error;
    return ok;
}
