/*
 * Carries a request and its reply between two buffers owned by the caller and a socket. Reads use
 * up input_ by moving consumed_ forward and turn to recv() only after that. Writes send the
 * backlog in output_ before new bytes, which keeps the reply in order, and leave there what the
 * client has not taken. Sends and receives never block; waiting happens in poll() alone.
 */
#include "platform/SocketStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// For an address of another family, `ip` becomes empty and `port` keeps the caller's value.
void describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    ip = text;
}

}  // namespace

SocketStream::SocketStream(int fd, std::string& input, std::string& output, std::size_t keepUpTo,
                           Clock::time_point readDeadline, std::chrono::milliseconds writeTimeout,
                           Clock::time_point writeDeadline)
    : fd_(fd), input_(input), output_(output), keepUpTo_(keepUpTo), readDeadline_(readDeadline),
      writeTimeout_(writeTimeout), writeDeadline_(writeDeadline) {}

// The buffer is cut once here and not at each read, so `input` must outlive the stream.
SocketStream::~SocketStream() { input_.erase(0, consumed_); }

bool SocketStream::waitFor(short events, int timeoutMs) const {
    // A negative time-out would make poll() wait without limit, hence the floor of 0.
    pollfd p{fd_, events, 0};
    int rc;
    while ((rc = ::poll(&p, 1, std::max(0, timeoutMs))) < 0 && errno == EINTR) {
    }
    return rc > 0;
}

bool SocketStream::is_readable() const {
    if (consumed_ < input_.size()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(readDeadline_ - Clock::now()).count();
    return left > 0 && waitFor(POLLIN, static_cast<int>(left));
}

bool SocketStream::waitForClient() const {
    auto wait = writeTimeout_;
    // time_point::max() stands for no deadline. With a time-out of 5000 ms and 1200 ms left to the
    // deadline, the wait is 1200 ms.
    if (writeDeadline_ != Clock::time_point::max())
        wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(writeDeadline_ - Clock::now()));
    return wait.count() > 0 && waitFor(POLLOUT, static_cast<int>(wait.count()));
}

bool SocketStream::is_writable() const {
    // Below the limit at least one more byte can be kept, so the socket need not be asked.
    if (output_.size() < keepUpTo_) return Clock::now() < writeDeadline_;
    return waitForClient();
}

ssize_t SocketStream::read(char* ptr, size_t size) {
    if (consumed_ < input_.size()) {
        const size_t n = std::min(size, input_.size() - consumed_);
        std::memcpy(ptr, input_.data() + consumed_, n);
        consumed_ += n;
        return static_cast<ssize_t>(n);
    }
    for (;;) {
        if (!is_readable()) return -1;
        const ssize_t n = ::recv(fd_, ptr, size, MSG_DONTWAIT);
        // A 0 means the client closed its side and is passed on; an interrupted or empty receive
        // goes back to waiting.
        if (n >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return n;
    }
}

bool SocketStream::sendNow(const char*& bytes, size_t& size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which would end the process by default.
        const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            bytes += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A full socket is no error: the result is true, and a `size` above 0 tells the caller
            // what is left.
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    return true;
}

ssize_t SocketStream::write(const char* ptr, size_t size) {
    // sendNow() shrinks `size`, so the full count is saved: kept bytes are reported as written
    // too.
    const size_t asked = size;
    for (;;) {
        // What waits goes first, then the new bytes: as much as the client takes now.
        if (!output_.empty()) {
            const char* kept = output_.data();
            size_t left = output_.size();
            const bool sent = sendNow(kept, left);
            // With 1000 bytes kept and 300 left unsent, the first 700 go.
            output_.erase(0, output_.size() - left);
            if (!sent) return -1;
        }
        if (output_.empty() && !sendNow(ptr, size)) return -1;
        // With 4096 allowed, 3000 kept and 2000 new bytes make 5000, so the loop waits for the
        // client and tries again.
        if (output_.size() + size <= keepUpTo_) break;
        // More than may be kept: the client must take some first.
        if (!waitForClient()) return -1;
    }
    output_.append(ptr, size);
    return static_cast<ssize_t>(asked);
}

void SocketStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describe(address, ip, port);
}

void SocketStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describe(address, ip, port);
}

}  // namespace platform
