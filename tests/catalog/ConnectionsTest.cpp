#include "TestPeer.h"
#include "catalog/ConnectionHub.h"
#include "catalog/HubServer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

namespace catalog {
namespace {

using namespace std::chrono_literals;

// Time that moves only when a test says so.
struct ManualClock {
    std::atomic<long long> ms{0};
    ConnectionHub::Clock::time_point now() const { return ConnectionHub::Clock::time_point(std::chrono::milliseconds(ms.load())); }
};

constexpr const char* kRequest = "GET /x HTTP/1.1\r\nHost: a\r\n\r\n";
constexpr const char* kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Everything the other end sends until it closes (or, as a guard only, ten quiet seconds).
std::string readToEnd(int fd) {
    timeval guard{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) out.append(buffer, static_cast<size_t>(n));
    return out;
}

// Reads exactly one of the hub fixture's replies.
std::string readReply(int fd) {
    timeval guard{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    std::string out;
    char c;
    while (out.size() < std::string(kReply).size() && ::recv(fd, &c, 1, 0) == 1) out += c;
    return out;
}

void send(int fd, const std::string& bytes) { (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

// A hub answering every request with a fixed reply, over socket pairs: the test holds
// the client's end of each.
class Hub : public ::testing::Test {
protected:
    void start(int workers = 2, size_t maxConnections = 1024) {
        ConnectionHub::Options options;
        options.workers = workers;
        options.requestWait = 5s;
        options.maxConnections = maxConnections;
        options.now = [this] { return clock_.now(); };
        hub_ = std::make_unique<ConnectionHub>(options, [](ConnectionHub::Connection& c) {
            c.input.erase(0, c.input.find("\r\n\r\n") + 4);
            return ::send(c.fd, kReply, std::strlen(kReply), MSG_NOSIGNAL) > 0;
        });
        hub_->start();
    }
    void TearDown() override {
        if (hub_) hub_->stop();
        for (int fd : clients_) ::close(fd);
    }
    int connect() {
        int pair[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        hub_->adopt(pair[0]);
        clients_.push_back(pair[1]);
        return pair[1];
    }
    // Until the hub holds `count` connections waiting for a request: a reply is sent
    // before its connection goes back to waiting, and its wait starts only then.
    void untilWaiting(size_t count) {
        const auto guard = std::chrono::steady_clock::now() + 10s;
        while (hub_->waitingConnections() != count && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
        ASSERT_EQ(hub_->waitingConnections(), count);
    }
    void advance(std::chrono::milliseconds by) {
        clock_.ms += by.count();
        hub_->wake();
    }

    ManualClock clock_;
    std::unique_ptr<ConnectionHub> hub_;
    std::vector<int> clients_;
};

TEST_F(Hub, AConnectionHasAFixedTimeForTheWholeHeaderOfItsNextRequest) {
    start();
    struct Case {
        const char* what;
        std::string first, second;
        std::string expect; // what the client gets before the hub hangs up
    };
    const Case cases[] = {
        {"nothing sent", "", "", ""},
        // Each line comes well within the wait, the header as a whole does not.
        {"a header sent line by line", "GET /x HTTP/1.1\r\n", "Host: a\r\n", "HTTP/1.1 408 Request Timeout"},
    };
    for (const auto& c : cases) {
        const int fd = connect();
        send(fd, c.first);
        advance(3s);
        send(fd, c.second);
        advance(3s);
        const std::string got = readToEnd(fd);
        EXPECT_EQ(got.substr(0, c.expect.size()), c.expect) << c.what;
        EXPECT_EQ(got.empty(), c.expect.empty()) << c.what;
    }
    // Within the time, the same header is answered.
    const int fd = connect();
    send(fd, "GET /x HTTP/1.1\r\n");
    advance(4900ms);
    send(fd, "Host: a\r\n\r\n");
    EXPECT_EQ(readReply(fd), kReply);
}

TEST_F(Hub, EachReplyStartsTheWaitForTheNextRequestAfresh) {
    start();
    const int fd = connect();
    advance(4s);
    send(fd, kRequest);
    EXPECT_EQ(readReply(fd), kReply);
    untilWaiting(1);
    advance(4s); // eight seconds since the connection came, four since the reply
    send(fd, kRequest);
    EXPECT_EQ(readReply(fd), kReply);
    untilWaiting(1);
    advance(5s);
    EXPECT_EQ(readToEnd(fd), "") << "closed once idle for longer than the wait";
    EXPECT_EQ(hub_->openConnections(), 0u);
}

TEST_F(Hub, SlowAndIdleClientsHoldNoWorker) {
    start(/*workers=*/1);
    for (int i = 0; i < 50; ++i) send(connect(), "GET /slow HTTP/1.1\r\nHost: a\r\n");
    for (int i = 0; i < 50; ++i) {
        const int idle = connect();
        send(idle, kRequest);
        ASSERT_EQ(readReply(idle), kReply);
    }
    const int fd = connect();
    send(fd, kRequest);
    EXPECT_EQ(readReply(fd), kReply);
    EXPECT_EQ(hub_->openConnections(), 101u);
}

TEST_F(Hub, RequestsSentTogetherOrBeforeHangingUpAreAnswered) {
    start();
    const int together = connect();
    send(together, std::string(kRequest) + kRequest);
    EXPECT_EQ(readReply(together) + readReply(together), std::string(kReply) + kReply);
    const int leaving = connect();
    send(leaving, kRequest);
    ::shutdown(leaving, SHUT_WR);
    EXPECT_EQ(readToEnd(leaving), kReply);
}

TEST_F(Hub, AHeaderBeyondTheLimitIsRefused) {
    start();
    const int fd = connect();
    send(fd, "GET /x HTTP/1.1\r\n" + std::string(20 * 1024, 'a'));
    EXPECT_EQ(readToEnd(fd).rfind("HTTP/1.1 431", 0), 0u);
}

TEST_F(Hub, PastTheConnectionLimitTheOneIdleLongestIsClosed) {
    start(2, /*maxConnections=*/4);
    const int oldest = connect();
    advance(100ms);
    const int a = connect(), b = connect(), c = connect();
    const int newcomer = connect();
    EXPECT_EQ(readToEnd(oldest), "");
    for (int fd : {a, b, c, newcomer}) {
        send(fd, kRequest);
        EXPECT_EQ(readReply(fd), kReply);
    }
    EXPECT_EQ(hub_->openConnections(), 4u);
}

TEST_F(Hub, StoppingClosesEveryConnection) {
    start();
    const int idle = connect(), partial = connect();
    send(partial, "GET /x");
    hub_->stop();
    EXPECT_EQ(readToEnd(idle), "");
    EXPECT_EQ(readToEnd(partial), "");
    EXPECT_EQ(hub_->openConnections(), 0u);
}

int connectTcp(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
}

TEST(CatalogueConnections, SlowAndIdleClientsDoNotKeepARequestWaiting) {
    ServerOptions options;
    options.threads = 4;
    auto server = test::startServer(options);
    std::vector<int> fds;
    // Clients that are answered once and stay connected, and clients that send part of a
    // header and then nothing: many more than there are workers.
    for (int i = 0; i < 64; ++i) {
        fds.push_back(connectTcp(server->port()));
        send(fds.back(), "GET /api/android/user/profile HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        timeval guard{5, 0};
        setsockopt(fds.back(), SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        char buffer[4096];
        ASSERT_GT(::recv(fds.back(), buffer, sizeof buffer, 0), 0) << "client " << i;
    }
    for (int i = 0; i < 64; ++i) {
        fds.push_back(connectTcp(server->port()));
        send(fds.back(), "GET /api/android/recommend/index HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(5, 0); // a guard: answered at once, or kept waiting many seconds
    auto res = client.Get("/api/android/recommend/index");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    for (int fd : fds) ::close(fd);
}

TEST(CatalogueConnections, ARequestThatCannotBeReadEndsItsConnectionAfterTheErrorReply) {
    auto server = test::startServer();
    const int fd = connectTcp(server->port());
    // The rest of the broken request, and a request after it, must not be taken for
    // requests of their own.
    send(fd, std::string("GET /api/android/") + '\0' + "x HTTP/1.1\r\nHost: a\r\n\r\n" +
                 "GET /api/android/user/profile HTTP/1.1\r\nHost: a\r\n\r\n");
    const std::string got = readToEnd(fd);
    ::close(fd);
    EXPECT_EQ(got.rfind("HTTP/1.1 400", 0), 0u) << got;
    EXPECT_EQ(got.find("HTTP/1.1", 1), std::string::npos) << got;
}

// The kernel's own account of the listening socket: its queue of connections not yet
// accepted (reported as tcpi_sacked for a listening socket).
int listenQueueOf(int port) {
    DIR* dir = ::opendir("/proc/self/fd");
    int queue = -1;
    while (dirent* entry = dir ? ::readdir(dir) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (fd <= 2 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
            addr.sin_family != AF_INET || ntohs(addr.sin_port) != port ||
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        tcp_info info{};
        socklen_t infoSize = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize) == 0) queue = static_cast<int>(info.tcpi_sacked);
    }
    if (dir) ::closedir(dir);
    return queue;
}

TEST(CatalogueConnections, TheListenQueueHoldsManyBoxesConnectingAtOnce) {
    auto server = test::startServer();
    EXPECT_GE(listenQueueOf(server->port()), 512);
}

}  // namespace
}  // namespace catalog
