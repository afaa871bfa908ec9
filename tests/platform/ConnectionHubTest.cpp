#include "RawSocket.h"
#include "platform/ConnectionHub.h"
#include "platform/HubServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_support::connectTcp;
using testing_support::readToEnd;
using testing_support::sendBytes;

// Time that moves only when a test says so.
struct ManualClock {
    // Atomic because the test moves the time while the hub's threads may be reading it.
    std::atomic<long long> ms{0};
    ConnectionHub::Clock::time_point now() const { return ConnectionHub::Clock::time_point(std::chrono::milliseconds(ms.load())); }
};

constexpr const char* kRequest = "GET /x HTTP/1.1\r\nHost: a\r\n\r\n";
constexpr const char* kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Reads exactly one of the hub fixture's replies.
std::string readReply(int fd) {
    // Ten seconds of real time, so that a missing reply ends as a short string and a failed
    // comparison instead of a hanging test.
    timeval guard{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    std::string out;
    // Reading byte by byte, up to the length of one reply, leaves a second reply in the socket for
    // the next call.
    char c;
    while (out.size() < std::string(kReply).size() && ::recv(fd, &c, 1, 0) == 1) out += c;
    return out;
}

// A hub answering every request with a fixed reply, over socket pairs: the test holds
// the client's end of each.
class Hub : public ::testing::Test {
protected:
    void start(int workers = 2, size_t maxConnections = 1024) {
        ConnectionHub::Options options;
        options.workers = workers;
        options.requestWait = 5s;
        options.maxConnections = maxConnections;
        // The lambda reads clock_ through this. clock_ is declared before hub_ and is therefore
        // destroyed after it.
        options.now = [this] { return clock_.now(); };
        hub_ = std::make_unique<ConnectionHub>(options, [](ConnectionHub::Connection& c) {
            // Takes exactly one header off the front: in kRequest the blank line is found at 24,
            // so 28 bytes go, and a second request sent along with it stays in the input.
            c.input.erase(0, c.input.find("\r\n\r\n") + 4);
            // With MSG_NOSIGNAL a client that has gone shows up as a failed send and not as a
            // signal that ends the test program.
            return ::send(c.fd, kReply, std::strlen(kReply), MSG_NOSIGNAL) > 0;
        });
        hub_->start();
    }
    void TearDown() override {
        // The hub is stopped while the clients' ends are still open. A test may have stopped it
        // already, so stop() is called twice there.
        if (hub_) hub_->stop();
        for (int fd : clients_) ::close(fd);
    }
    int connect() {
        int pair[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        // The hub takes over this end; the fixture keeps and later closes the other one.
        hub_->adopt(pair[0]);
        clients_.push_back(pair[1]);
        return pair[1];
    }
    // Until the hub holds `count` connections waiting for a request: a reply is sent
    // before its connection goes back to waiting, and its wait starts only then.
    void untilWaiting(size_t count) {
        // Measured in real time, since clock_ stands still unless the test moves it.
        const auto guard = std::chrono::steady_clock::now() + 10s;
        while (hub_->waitingConnections() != count && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
        ASSERT_EQ(hub_->waitingConnections(), count);
    }
    void advance(std::chrono::milliseconds by) {
        clock_.ms += by.count();
        // Moving clock_ wakes nobody by itself; this makes the hub compare its deadlines with the
        // new time.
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
    // Each case waits twice 3 s, so 6 s pass against a limit of 5 s. A silent client gets no bytes
    // at all, one with half a header gets a 408.
    const Case cases[] = {
        {"nothing sent", "", "", ""},
        // Each line comes well within the wait, the header as a whole does not.
        {"a header sent line by line", "GET /x HTTP/1.1\r\n", "Host: a\r\n", "HTTP/1.1 408 Request Timeout"},
    };
    for (const auto& c : cases) {
        const int fd = connect();
        sendBytes(fd, c.first);
        advance(3s);
        sendBytes(fd, c.second);
        advance(3s);
        const std::string got = readToEnd(fd);
        EXPECT_EQ(got.substr(0, c.expect.size()), c.expect) << c.what;
        // An empty expectation matches any text in the line above, so this is the check that the
        // silent client was really sent nothing.
        EXPECT_EQ(got.empty(), c.expect.empty()) << c.what;
    }
    // Within the time, the same header is answered.
    const int fd = connect();
    sendBytes(fd, "GET /x HTTP/1.1\r\n");
    // 4.9 s of the 5 s are used up when the rest of the header comes.
    advance(4900ms);
    sendBytes(fd, "Host: a\r\n\r\n");
    EXPECT_EQ(readReply(fd), kReply);
}

TEST_F(Hub, EachReplyStartsTheWaitForTheNextRequestAfresh) {
    start();
    const int fd = connect();
    advance(4s);
    sendBytes(fd, kRequest);
    EXPECT_EQ(readReply(fd), kReply);
    // The next wait starts only when the connection is back with the hub. Moving the clock earlier
    // would put the jump before that start, and the times below would no longer add up.
    untilWaiting(1);
    advance(4s); // eight seconds since the connection came, four since the reply
    sendBytes(fd, kRequest);
    EXPECT_EQ(readReply(fd), kReply);
    untilWaiting(1);
    // Reaching the 5 s exactly is enough to be closed.
    advance(5s);
    EXPECT_EQ(readToEnd(fd), "") << "closed once idle for longer than the wait";
    EXPECT_EQ(hub_->openConnections(), 0u);
}

TEST_F(Hub, SlowAndIdleClientsHoldNoWorker) {
    // With a single worker, one unfinished header that kept it busy would block the replies below.
    start(/*workers=*/1);
    for (int i = 0; i < 50; ++i) sendBytes(connect(), "GET /slow HTTP/1.1\r\nHost: a\r\n");
    for (int i = 0; i < 50; ++i) {
        const int idle = connect();
        sendBytes(idle, kRequest);
        ASSERT_EQ(readReply(idle), kReply);
    }
    const int fd = connect();
    sendBytes(fd, kRequest);
    EXPECT_EQ(readReply(fd), kReply);
    // 50 with half a header, 50 idle after their reply and the last one make 101, all still open.
    EXPECT_EQ(hub_->openConnections(), 101u);
}

TEST_F(Hub, RequestsSentTogetherOrBeforeHangingUpAreAnswered) {
    start();
    const int together = connect();
    sendBytes(together, std::string(kRequest) + kRequest);
    EXPECT_EQ(readReply(together) + readReply(together), std::string(kReply) + kReply);
    // This client closes its sending side right after the request; the hub sees the end of input
    // but must still answer before it hangs up.
    const int leaving = connect();
    sendBytes(leaving, kRequest);
    ::shutdown(leaving, SHUT_WR);
    EXPECT_EQ(readToEnd(leaving), kReply);
}

TEST_F(Hub, AHeaderBeyondTheLimitIsRefused) {
    start();
    const int fd = connect();
    // 20 KB follow the request line with no blank line to end the header.
    sendBytes(fd, "GET /x HTTP/1.1\r\n" + std::string(20 * 1024, 'a'));
    EXPECT_EQ(readToEnd(fd).rfind("HTTP/1.1 431", 0), 0u);
}

TEST_F(Hub, PastTheConnectionLimitTheOneIdleLongestIsClosed) {
    start(2, /*maxConnections=*/4);
    const int oldest = connect();
    // Makes the first connection the longest idle by 100 ms; the other four share the same time,
    // so which one goes is certain.
    advance(100ms);
    const int a = connect(), b = connect(), c = connect();
    const int newcomer = connect();
    EXPECT_EQ(readToEnd(oldest), "");
    for (int fd : {a, b, c, newcomer}) {
        sendBytes(fd, kRequest);
        EXPECT_EQ(readReply(fd), kReply);
    }
    EXPECT_EQ(hub_->openConnections(), 4u);
}

TEST_F(Hub, StoppingClosesEveryConnection) {
    start();
    // One without any byte and one in the middle of a request line: on stopping, neither gets a
    // reply, not even a 408.
    const int idle = connect(), partial = connect();
    sendBytes(partial, "GET /x");
    hub_->stop();
    EXPECT_EQ(readToEnd(idle), "");
    EXPECT_EQ(readToEnd(partial), "");
    EXPECT_EQ(hub_->openConnections(), 0u);
}

TEST(HubServerRequests, ABodyIsWhatTheHeaderAnnouncesAndNothingWhenItAnnouncesNone) {
    HubServer server{ConnectionHub::Options{}};
    server.Post("/x", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got " + std::to_string(req.body.size()), "text/plain");
    });
    // Port 0 lets the system choose a free one, and the return value tells which.
    const int port = server.startServing("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    struct Case {
        const char* what;
        std::string request, answer;
    } cases[] = {
        // What `curl -X POST` sends; the library alone would refuse it with 400.
        {"neither length nor chunks", "POST /x HTTP/1.1\r\nHost: a\r\n\r\n", "got 0"},
        {"a length", "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc", "got 3"},
        {"a length in small letters", "POST /x HTTP/1.1\r\ncontent-length: 2\r\n\r\nab", "got 2"},
        {"chunks", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "got 3"},
    };
    for (const auto& c : cases) {
        const int fd = connectTcp(port);
        sendBytes(fd, c.request);
        ::shutdown(fd, SHUT_WR);
        const std::string got = readToEnd(fd);
        ::close(fd);
        EXPECT_EQ(got.rfind("HTTP/1.1 200", 0), 0u) << c.what << ": " << got;
        // The body comes last in the reply, so the tail of what was read is compared with it.
        EXPECT_EQ(got.substr(got.size() - c.answer.size()), c.answer) << c.what;
    }
}

// A header that the library would read one way and a server in front of it another is
// refused, and the connection ends with the refusal: whatever follows it on the connection
// is no request.
TEST(HubServerRequests, AHeaderThatCanBeReadTwoWaysIsRefused) {
    HubServer server{ConnectionHub::Options{}};
    int served = 0;
    server.Post("/x", [&](const httplib::Request& req, httplib::Response& res) {
        ++served;
        res.set_content("got " + req.body, "text/plain");
    });
    const int port = server.startServing("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    const std::string next = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* what;
        std::string header; // the fields between the request line and the empty line
        const char* status;
        int served; // requests the handler sees, with the one that follows on the connection
    } cases[] = {
        {"two lengths that disagree", "Content-Length: 3\r\ncontent-length: 0\r\n", "400", 0},
        {"a line without a colon", "Content-Length: 3\r\nX-Note this has no colon\r\n", "400", 0},
        {"a blank before the colon", "Content-Length : 3\r\n", "400", 0},
        {"a line folded onto the one before", "Content-Length: 3\r\n X-More: yes\r\n", "400", 0},
        {"a colon and no name", ": 3\r\nContent-Length: 3\r\n", "400", 0},
        {"a length beside chunks", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", "400", 0},
        {"the same length twice", "Content-Length: 3\r\nContent-Length:  3\r\n", "200", 2},
        {"one length", "Content-Length: 3\r\n", "200", 2},
    };
    for (const auto& c : cases) {
        served = 0;
        const int fd = connectTcp(port);
        sendBytes(fd, "POST /x HTTP/1.1\r\nHost: a\r\n" + c.header + "\r\nabc" + next);
        ::shutdown(fd, SHUT_WR);
        const std::string got = readToEnd(fd);
        ::close(fd);
        EXPECT_EQ(got.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.what << ": " << got;
        EXPECT_EQ(served, c.served) << c.what;
    }
}

// A client that does not read: a socket whose receive window is as small as it can be.
int silentClient(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int tiny = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &tiny, sizeof tiny);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(HubServerRequests, AClientThatDoesNotReadItsReplyHoldsTheWorkerNoLongerThanTheDeadline) {
    ConnectionHub::Options options;
    options.workers = 1;
    HubServer server{options};
    // Each write alone would wait a minute for a client that takes nothing.
    server.set_write_timeout(60, 0);
    server.setReplyDeadline(200ms);
    const std::string big(32 << 20, 'x');
    server.Get("/big", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "text/plain"); });
    server.Get("/small", [](const httplib::Request&, httplib::Response& res) { res.set_content("small", "text/plain"); });
    const int port = server.startServing("127.0.0.1", 0);
    ASSERT_GT(port, 0);

    // A receive window so small that the reply cannot go out in a few writes.
    const int silent = silentClient(port);
    ASSERT_GE(silent, 0);
    sendBytes(silent, "GET /big HTTP/1.1\r\nHost: a\r\n\r\n");

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0); // a guard: the worker is free again within the deadline
    auto res = client.Get("/small");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->body, "small");
    EXPECT_LT(readToEnd(silent).size(), big.size()) << "the reply was cut off";
    ::close(silent);
}

template <typename Predicate>
bool within10s(Predicate holds) {
    const auto guard = std::chrono::steady_clock::now() + 10s;
    while (!holds() && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(1ms);
    return holds();
}

// A server with one worker whose /big reply is far more than a silent client's socket
// takes, and whose /small reply is not.
struct BigReplies {
    BigReplies(std::size_t keptForAll, std::chrono::milliseconds deadline) {
        ConnectionHub::Options options;
        options.workers = 1;
        options.maxReplyKept = 4 << 20;
        options.maxRepliesKept = keptForAll;
        server = std::make_unique<HubServer>(options);
        server->set_write_timeout(60, 0);
        server->setReplyDeadline(deadline);
        server->Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            ++bigAnswered;
            res.set_content(big, "text/plain");
        });
        server->Get("/small", [](const httplib::Request&, httplib::Response& res) { res.set_content("small", "text/plain"); });
        port = server->startServing("127.0.0.1", 0);
    }
    // A client that asks for three big replies at once and reads none.
    int pipelineThree() {
        const int fd = silentClient(port);
        sendBytes(fd, "GET /big HTTP/1.1\r\nHost: a\r\n\r\nGET /big HTTP/1.1\r\nHost: a\r\n\r\n"
                      "GET /big HTTP/1.1\r\nHost: a\r\n\r\n");
        return fd;
    }
    std::string small() {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10, 0);
        auto res = client.Get("/small");
        return res ? res->body : httplib::to_string(res.error());
    }

    const std::string big = std::string(3 << 20, 'x');
    std::atomic<int> bigAnswered{0};
    std::unique_ptr<HubServer> server;
    int port = -1;
};

// A client that pipelines requests for large replies and never reads them: the reply it
// has not taken is kept for it and its worker is free at once; its next request waits
// until that reply has gone, so it holds one reply at most; and at the reply's deadline
// the connection is dropped, the requests behind it never answered.
TEST(HubServerRequests, AReplyNotReadIsKeptAndHoldsNoWorkerAndTheNextRequestWaitsForIt) {
    BigReplies h(64 << 20, 1s);
    ASSERT_GT(h.port, 0);
    const int silent = h.pipelineThree();
    ASSERT_TRUE(within10s([&] { return h.server->sendingConnections() == 1; }));
    EXPECT_EQ(h.small(), "small") << "the one worker is free";
    EXPECT_EQ(h.bigAnswered, 1) << "the next request waits for the reply before it";
    ASSERT_TRUE(within10s([&] { return h.server->openConnections() == 0; })) << "dropped at the deadline";
    EXPECT_LT(readToEnd(silent).size(), h.big.size());
    EXPECT_EQ(h.bigAnswered, 1);
    ::close(silent);
}

// What all kept replies may take together is bounded: past it, the connection whose reply
// has waited longest goes, long before its deadline.
TEST(HubServerRequests, PastTheBoundForAllKeptRepliesTheOldestGoes) {
    BigReplies h(64 << 10, 60s);
    ASSERT_GT(h.port, 0);
    const int silent = h.pipelineThree();
    ASSERT_TRUE(within10s([&] { return h.bigAnswered == 1 && h.server->openConnections() == 0; }));
    EXPECT_LT(readToEnd(silent).size(), h.big.size());
    EXPECT_EQ(h.small(), "small");
    ::close(silent);
}

// Requests its owner tells costly are answered a few at a time, by header: those past the
// bound wait, and the other workers answer everything else meanwhile.
TEST(HubServerRequests, CostlyRequestsTakeNoMoreThanTheirShareOfTheWorkers) {
    ConnectionHub::Options options;
    options.workers = 3;
    options.costly = [](std::string_view header) { return header.starts_with("GET /slow"); };
    options.maxCostlyAtOnce = 1;
    HubServer server{options};
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> slowStarted{0};
    server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        ++slowStarted;
        std::unique_lock lock(mutex);
        released.wait_for(lock, 10s, [&] { return release; });
        res.set_content("slow", "text/plain");
    });
    server.Get("/quick", [](const httplib::Request&, httplib::Response& res) { res.set_content("quick", "text/plain"); });
    const int port = server.startServing("127.0.0.1", 0);
    ASSERT_GT(port, 0);

    std::vector<int> slow;
    for (int i = 0; i < 3; ++i) {
        slow.push_back(connectTcp(port));
        sendBytes(slow.back(), "GET /slow HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    }
    ASSERT_TRUE(within10s([&] { return slowStarted == 1; }));
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    for (int i = 0; i < 5; ++i) {
        auto res = client.Get("/quick");
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->body, "quick");
    }
    EXPECT_EQ(slowStarted, 1) << "the other costly requests wait";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    for (int fd : slow) {
        const std::string got = readToEnd(fd);
        EXPECT_EQ(got.substr(got.size() - 4), "slow");
        ::close(fd);
    }
    EXPECT_EQ(slowStarted, 3);
}

}  // namespace
}  // namespace platform
