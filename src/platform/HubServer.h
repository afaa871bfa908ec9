#pragma once

#include "platform/ConnectionHub.h"

#include <httplib.h>

#include <string>
#include <thread>

namespace platform {

// The HTTP library's server with its connections kept by a ConnectionHub instead of one
// worker thread each, and a listen queue long enough for many clients connecting at once
// (the library's own holds five, and a box asking for its posters opens six).
class HubServer final : public httplib::Server {
public:
    static constexpr int kListenBacklog = 1024;
    static constexpr int kMaxRequestsPerConnection = 1000;

    explicit HubServer(ConnectionHub::Options options);
    ~HubServer() override;

    // As bind_to_any_port and bind_to_port, with the longer listen queue.
    int bindAnyPort(const std::string& host);
    bool bindPort(const std::string& host, int port);
    // Answers requests until stop(); then closes every connection.
    bool serve();
    // Binds `host` at `port` (0: any free port) and answers on a thread of its own until
    // stopServing() or the destructor. Returns the port bound, or -1.
    int startServing(const std::string& host, int port);
    // After startServing failed to bind: why, as the system says it (empty when it could
    // not tell).
    const std::string& error() const { return error_; }
    void stopServing();

    // How long after its request has been read a reply may take to be sent whole; past it
    // the connection is dropped, so that a client reading slowly holds neither a worker
    // (for a reply too large to be kept) nor the reply kept for it any longer. Zero, the
    // default: no limit but the write time-out, for each stretch the client takes nothing.
    void setReplyDeadline(std::chrono::milliseconds deadline) { replyDeadline_ = deadline; }

    // The socket of the request this thread is answering, -1 outside a request.
    static int currentSocket();
    std::size_t openConnections() const { return hub_.openConnections(); }
    // Connections whose client has not taken all of its reply yet.
    std::size_t sendingConnections() const { return hub_.sendingConnections(); }

private:
    bool answer(ConnectionHub::Connection& connection);
    bool widenListenQueue();
    bool process_and_close_socket(socket_t sock) override;

    ConnectionHub::Options options_;
    ConnectionHub hub_;
    std::chrono::milliseconds replyDeadline_{0};
    std::thread serving_;
    std::string error_;
};

}  // namespace platform
