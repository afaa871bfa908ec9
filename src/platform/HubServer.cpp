#include "platform/HubServer.h"

#include "platform/RequestHeader.h"
#include "platform/SocketStream.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

thread_local int answering = -1;

// The library gives each accepted connection to its task queue; this one hands it on to
// the hub at once, on the accepting thread.
class HandOver final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// A port may be bound again while connections of the last server on it wait out their
// close, but not while another server listens on it: the library's default (SO_REUSEPORT)
// would let a second server share the port, each answering a part of the requests.
void reuseAddress(int fd) {
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why `host` and `port` cannot be bound, as the system says it: the library only answers
// that they cannot. Asked once more with a socket of its own, bound as the server binds;
// empty when that works now.
std::string bindFailure(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return ::gai_strerror(rc);
    std::string why;
    for (addrinfo* a = found; a && why.empty(); a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        reuseAddress(fd);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1) != 0) why = std::strerror(errno);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return why;
}

}  // namespace

HubServer::HubServer(ConnectionHub::Options options)
    : options_(options), hub_(options, [this](ConnectionHub::Connection& c) { return answer(c); }) {
    new_task_queue = [] { return new HandOver; };
    set_socket_options([](socket_t fd) { reuseAddress(fd); });
    // Only told to clients, in the Keep-Alive header of each reply.
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(options.requestWait).count());
    set_keep_alive_max_count(kMaxRequestsPerConnection);
}

HubServer::~HubServer() {
    stopServing();
    hub_.stop();
}

int HubServer::bindAnyPort(const std::string& host) {
    const int port = bind_to_any_port(host);
    return port > 0 && widenListenQueue() ? port : -1;
}

bool HubServer::bindPort(const std::string& host, int port) { return bind_to_port(host, port) && widenListenQueue(); }

bool HubServer::widenListenQueue() {
    // Calling listen again on a listening socket only changes the length of its queue.
    return ::listen(svr_sock_, kListenBacklog) == 0;
}

bool HubServer::serve() {
    hub_.start();
    const bool ok = listen_after_bind();
    hub_.stop();
    return ok;
}

int HubServer::startServing(const std::string& host, int port) {
    if (serving_.joinable()) return -1;
    error_.clear();
    const int bound = port == 0 ? bindAnyPort(host) : bindPort(host, port) ? port : -1;
    if (bound <= 0) {
        error_ = bindFailure(host, port);
        return -1;
    }
    serving_ = std::thread([this] { serve(); });
    // A stop() before the loop runs would be lost, so wait until it does.
    for (int i = 0; i < 5000 && !is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (is_running()) return bound;
    stopServing();
    return -1;
}

void HubServer::stopServing() {
    stop();
    if (serving_.joinable()) serving_.join();
}

int HubServer::currentSocket() { return answering; }

bool HubServer::process_and_close_socket(socket_t sock) {
    hub_.adopt(sock);
    return true;
}

bool HubServer::answer(ConnectionHub::Connection& c) {
    // The hub hands over a request only once its header is complete.
    const size_t crlf = c.input.find("\r\n\r\n"), lf = c.input.find("\n\n");
    size_t headerEnd = std::min(crlf == std::string::npos ? crlf : crlf + 4, lf == std::string::npos ? lf : lf + 2);
    // The library cannot be told that a header it would read is to be refused, but it
    // refuses a request line it cannot read with 400 in the server's own form: the header
    // is swapped for such a line, and the connection ends with the reply, since nothing
    // after a header read two ways can be trusted to start a request.
    const bool refused = !headerFault(std::string_view(c.input).substr(0, headerEnd)).empty();
    if (refused) {
        static constexpr std::string_view kUnreadable = "REFUSED\r\n\r\n";
        c.input.replace(0, headerEnd, kUnreadable);
        headerEnd = kUnreadable.size();
    }
    headerEnd += sayNoBody(c.input, headerEnd);
    const size_t before = c.input.size();
    bool closed = false;
    bool ok;
    {
        const auto writeTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
        const auto now = ConnectionHub::Clock::now();
        c.replyDeadline = replyDeadline_.count() > 0 ? now + replyDeadline_ : ConnectionHub::Clock::time_point::max();
        c.replyStall = writeTimeout;
        SocketStream stream(c.fd, c.input, c.output, options_.maxReplyKept, now + options_.requestWait, writeTimeout,
                            c.replyDeadline);
        answering = c.fd;
        ok = process_request(stream, c.served + 1 >= kMaxRequestsPerConnection, closed, nullptr);
        answering = -1;
    }
    // A request the library gave up on before reading its whole header (a broken request
    // line) leaves the rest of that header unread: what follows cannot be told apart from
    // a request of its own, so the connection ends with the error reply.
    const bool readWhole = before - c.input.size() >= headerEnd;
    return ok && !closed && readWhole && !refused;
}

}  // namespace platform
