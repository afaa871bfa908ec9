#include "engine/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Words for a kind of file other than a regular one; empty for a regular file.
std::string kindOf(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a link";
    return "not a file";
}

std::string notAFile(const std::string& path, const std::string& kind) {
    return path + " is " + kind + ", not a regular file";
}

} // namespace

std::string otherThanAFile(const std::string& path, bool followLinks) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return {};
    return kindOf(st.st_mode);
}

int openRegularFile(const std::string& path, int flags, std::string* error, bool followLinks, unsigned mode) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW),
                          static_cast<mode_t>(mode));
    if (fd < 0) {
        const int why = errno;
        const std::string kind = otherThanAFile(path, followLinks);
        if (error) *error = kind.empty() ? "cannot open " + path + ": " + std::strerror(why) : notAFile(path, kind);
        errno = why; // for a caller that tries again another way
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = notAFile(path, kindOf(st.st_mode));
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace engine
