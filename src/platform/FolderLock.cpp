#include "platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/RegularFile.h"
#include "platform/AtomicFile.h"

namespace platform {

FolderLock::Outcome FolderLock::take(const std::string& folder) {
    release();
    holder_.clear();
    error_.clear();
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += kFileName;
    // A link has no business here: the lock file is cut short and written to.
    int fd = engine::openRegularFile(path, O_RDWR | O_CREAT, &error_, /*followLinks=*/false);
    // A read-only folder may still hold a lock file of an earlier run; flock needs no write.
    if (fd < 0 && (errno == EROFS || errno == EACCES)) {
        const std::string refused = error_;
        fd = engine::openRegularFile(path, O_RDONLY, &error_, /*followLinks=*/false);
        // No such file from an earlier run: why there is none now is the refusal.
        if (fd < 0 && errno == ENOENT) error_ = refused;
    }
    if (fd < 0) return Outcome::Unavailable;
    error_.clear();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char buffer[32] = {};
            const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
            for (ssize_t i = 0; i < n && buffer[i] >= '0' && buffer[i] <= '9'; ++i) holder_ += buffer[i];
            ::close(fd);
            return Outcome::InUse;
        }
        ::close(fd);
        error_ = "cannot lock " + path + ": " + std::strerror(why);
        return Outcome::Unavailable;
    }
    // Who holds it, for the message of the next one who asks; the lock does not depend on it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)writeAll(fd, pid.data(), pid.size());
    fd_ = fd;
    return Outcome::Taken;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the last descriptor of the lock lets go of it
    fd_ = -1;
}

} // namespace platform
