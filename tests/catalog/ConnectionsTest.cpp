#include "RawSocket.h"
#include "TestPeer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace catalog {
namespace {

using testing_support::connectTcp;
using testing_support::readToEnd;
using testing_support::sendBytes;

// A service that cannot listen says where and why, as the system puts it.
TEST(CatalogueConnections, AnAddressThatCannotBeBoundIsReportedWithTheReason) {
    auto taken = test::startServer();
    struct Case {
        std::string bind;
        int port;
        std::string said;
    } cases[] = {
        {"127.0.0.1", taken->port(), "cannot bind 127.0.0.1:" + std::to_string(taken->port()) + ": " + std::strerror(EADDRINUSE)},
        // An address of no interface of this machine (TEST-NET-1).
        {"192.0.2.1", 0, std::string("cannot bind 192.0.2.1: ") + std::strerror(EADDRNOTAVAIL)},
    };
    for (const Case& c : cases) {
        ServerOptions options;
        options.bind = c.bind;
        options.port = c.port;
        CatalogServer server(options);
        std::string error;
        EXPECT_FALSE(server.start(&error));
        EXPECT_EQ(error, c.said);
    }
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
        sendBytes(fds.back(), "GET /api/android/user/profile HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        timeval guard{5, 0};
        setsockopt(fds.back(), SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        char buffer[4096];
        ASSERT_GT(::recv(fds.back(), buffer, sizeof buffer, 0), 0) << "client " << i;
    }
    for (int i = 0; i < 64; ++i) {
        fds.push_back(connectTcp(server->port()));
        sendBytes(fds.back(), "GET /api/android/recommend/index HTTP/1.1\r\nHost: 127.0.0.1\r\n");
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
    sendBytes(fd, std::string("GET /api/android/") + '\0' + "x HTTP/1.1\r\nHost: a\r\n\r\n" +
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
