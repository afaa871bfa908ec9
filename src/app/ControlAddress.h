#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Where the control server listens, written "[ADDR:]PORT": an address or host name and a
// port, IPv6 addresses in brackets ("[::1]:8091"). Without an address it is 127.0.0.1,
// reachable from this machine alone; port 0 takes any free port.
struct ControlAddress {
    std::string host = "127.0.0.1";
    int port = 0;

    // Only processes on this machine can reach the server: the one case in which requests
    // need no token. A name, even "localhost", is not taken on trust.
    bool loopbackOnly() const { return host == "127.0.0.1" || host == "::1"; }
    // "http://host:port" for the port actually bound.
    std::string url(int boundPort) const;
};

// Empty when the text is no such address.
std::optional<ControlAddress> parseControlAddress(const std::string& text);

// The shortest token the control server accepts from its option: one an outsider cannot
// guess by trying.
inline constexpr std::size_t kMinControlTokenLength = 16;
