#include "platform/AtomicFile.h"

#include "engine/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool writeAll(int fd, const char* data, std::size_t size) {
    // A write may take only part of the data: if 4 of 10 bytes go out, the pointer moves on by 4
    // and the loop runs again for the remaining 6.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error, unsigned mode) {
    // mkstemp gives a unique name, so two writers of the same file never share a temporary,
    // and makes it readable by its owner alone until it is given its mode.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(error, "cannot create " + temp);
    ::fchmod(fd, static_cast<mode_t>(mode));
    if (!writeAll(fd, content.data(), content.size()) || ::fsync(fd) != 0) {
        // The reason is read from errno, so it is recorded before close and unlink, which may
        // overwrite it.
        fail(error, "cannot write " + temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        fail(error, "cannot close " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        fail(error, "cannot rename " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

int removeLeftoverTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".";
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // For a target named list.txt the prefix is "list.txt." with 9 characters, so only names
        // of exactly 15 characters go on to the check of their last six.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        std::error_code gone;
        if (entry.is_regular_file(gone) && std::filesystem::remove(entry.path(), gone)) ++removed;
    }
    return removed;
}

bool readWholeFile(const std::string& path, std::string& content, std::string* error) {
    const int fd = engine::openRegularFile(path, O_RDONLY, error);
    if (fd < 0) return false;
    content.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            content.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(error, "cannot read " + path);
        ::close(fd);
        return n == 0;
    }
}

} // namespace platform
