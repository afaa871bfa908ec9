#include "update/PatchFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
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

constexpr std::string_view kStagingEnd = ".staging";
constexpr std::string_view kOutgoingEnd = ".old";

// Beside the patch folder "1.0": ".1.0.staging", where a patch is made ready, and
// ".1.0.old", where the outgoing folder waits when the exchange is missing.
fs::path besideFolder(const fs::path& folder, std::string_view end) {
    return folder.parent_path() / ("." + folder.filename().string() + std::string(end));
}

// The patch folder name in a name made by besideFolder with `end`, or empty.
std::string folderNameIn(const std::string& name, std::string_view end) {
    if (name.size() <= 1 + end.size() || name.front() != '.' || !name.ends_with(end)) return {};
    return name.substr(1, name.size() - 1 - end.size());
}

// The bytes of the files at or below `path`, links not followed.
std::uintmax_t bytesBelow(const fs::path& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (fs::is_regular_file(status)) return fs::file_size(path, ec);
    if (!fs::is_directory(status)) return 0;
    std::uintmax_t bytes = 0;
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && !it->is_symlink(fileError)) bytes += it->file_size(fileError);
    }
    return bytes;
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
    const fs::path old = besideFolder(folder, kOutgoingEnd);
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
    const fs::path staged = besideFolder(folder, kStagingEnd);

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

UpdateLeftovers removeUpdateLeftovers(const std::string& dataFolder, const std::string& downloadFile) {
    UpdateLeftovers left;
    const fs::path data = fs::path(dataFolder).lexically_normal();
    auto remove = [&](const fs::path& path) {
        const std::uintmax_t bytes = bytesBelow(path);
        std::error_code ec;
        if (fs::remove_all(path, ec) == 0 || ec) return;
        left.bytes += bytes;
        left.removed.push_back(fs::relative(path, data, ec).string());
    };
    std::error_code ec;
    std::vector<fs::path> entries;
    for (auto it = fs::directory_iterator(data, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        if (const std::string outgoing = folderNameIn(name, kOutgoingEnd); !outgoing.empty()) {
            std::error_code status;
            if (!fs::exists(fs::symlink_status(data / outgoing, status)) &&
                fs::is_directory(fs::symlink_status(entry, status))) {
                std::error_code moved;
                fs::rename(entry, data / outgoing, moved);
                if (!moved) {
                    left.restored.push_back(outgoing);
                    continue;
                }
            }
            remove(entry);
        } else if (!folderNameIn(name, kStagingEnd).empty()) {
            remove(entry);
        }
    }
    if (fs::exists(fs::symlink_status(downloadFile, ec))) remove(downloadFile);
    return left;
}
