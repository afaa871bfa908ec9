#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace platform {

// The HTTP library's view of one request on a connection: bytes already read from the
// socket first, then the socket itself. Reading stops at a deadline for the whole request,
// so a client sending its body slowly cannot hold a worker for long. Writing never waits
// for the client while what it has not taken fits in `keepUpTo`: the rest is kept in
// `output`, for the connection's owner to send as the client takes it. Past that, a write
// waits at most a time-out for the client to take bytes, and never past the deadline for
// the whole reply, if there is one.
class SocketStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // `output` must be empty or hold the unsent rest of what was written before on the
    // connection.
    SocketStream(int fd, std::string& input, std::string& output, std::size_t keepUpTo, Clock::time_point readDeadline,
                 std::chrono::milliseconds writeTimeout, Clock::time_point writeDeadline);
    // What was read and not consumed stays in `input` for the next request.
    ~SocketStream() override;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

private:
    bool waitFor(short events, int timeoutMs) const;
    bool waitForClient() const;
    // Sends what the socket takes now of `bytes`, taking it off their front; false on an error.
    bool sendNow(const char*& bytes, size_t& size);

    int fd_;
    std::string& input_;
    std::string& output_;
    std::size_t keepUpTo_ = 0;
    size_t consumed_ = 0;
    Clock::time_point readDeadline_;
    std::chrono::milliseconds writeTimeout_;
    Clock::time_point writeDeadline_;
};

}  // namespace platform
