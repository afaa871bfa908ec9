#pragma once

#include "catalog/CatalogServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace catalog::test {

// A catalogue server on a free loopback port for the length of a test suite.
inline std::unique_ptr<CatalogServer> startServer(ServerOptions options = {}, std::shared_ptr<Sleeper> sleeper = nullptr) {
    auto server = std::make_unique<CatalogServer>(std::move(options), std::move(sleeper));
    std::string error;
    EXPECT_TRUE(server->start(&error)) << error;
    return server;
}

// Tests of a suite that share one server, started before the first and stopped after the last.
class SharedServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start({}); }
    static void TearDownTestSuite() { server_.reset(); }
    static void start(ServerOptions options) { server_ = startServer(std::move(options)); }

    static inline std::unique_ptr<CatalogServer> server_;
};

inline nlohmann::json getJson(httplib::Client& cli, const std::string& target, int expectStatus = 200) {
    auto res = cli.Get(target.c_str());
    if (!res) {
        ADD_FAILURE() << target << ": no reply (" << httplib::to_string(res.error()) << ")";
        return nullptr;
    }
    EXPECT_EQ(res->status, expectStatus) << target << "\n" << res->body;
    auto j = nlohmann::json::parse(res->body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << target << " did not answer JSON: " << res->body.substr(0, 200);
    return j;
}

// Sends bytes exactly as given (no encoding by a client library) and returns everything the
// server sent until it closed the connection.
inline std::string rawExchange(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string out;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        timeval tv{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        (void)!write(fd, bytes.data(), bytes.size());
        char buf[65536];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
            out.append(buf, static_cast<size_t>(n));
            // A reply on a connection kept alive ends where its Content-Length says.
            const auto end = out.find("\r\n\r\n");
            const auto length = out.find("Content-Length: ");
            if (end != std::string::npos && length != std::string::npos && length < end &&
                out.size() >= end + 4 + std::strtoul(out.c_str() + length + 16, nullptr, 10))
                break;
        }
    }
    close(fd);
    return out;
}

inline std::string rawGet(int port, const std::string& target) {
    return rawExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

inline std::string bodyOf(const std::string& response) {
    const auto at = response.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : response.substr(at + 4);
}

inline int statusOf(const std::string& response) {
    return response.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(response.c_str() + 9) : -1;
}

}  // namespace catalog::test
