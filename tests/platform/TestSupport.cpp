/*
 * Implements the helpers that give tests a private folder and an unused loopback port, using POSIX
 * calls.
 */
#include "LoopbackServer.h"
#include "TempDir.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int closedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind lets the system choose; getsockname then reads the choice
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TempDir::TempDir() {
    // mkdtemp replaces the six X in place, so the pattern must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "portal-platform-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
}
