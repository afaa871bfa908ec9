/*
 * Splits the text of a control address into host and port, and writes the pair out as a URL. The
 * host is told by its form and held to a list of characters, then every form ends in the same port
 * check; a failure at any step gives nullopt.
 */
#include "app/ControlAddress.h"

#include <charconv>

namespace {

std::optional<int> portNumber(const std::string& text) {
    int port = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // Parsing stops at the first character that is no digit, so "80x" yields 80 but ends early and
    // is refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

bool plainHost(const std::string& host) {
    return !host.empty() && host.size() <= 253 &&
           host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
               std::string::npos;
}

bool ipv6Literal(const std::string& host) {
    return host.size() >= 2 && host.find(':') != std::string::npos &&
           host.find_first_not_of("0123456789abcdefABCDEF:.") == std::string::npos;
}

} // namespace

std::string ControlAddress::url(int boundPort) const {
    // A colon in the host means IPv6, which needs brackets to keep it apart from the port.
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return "http://" + shown + ":" + std::to_string(boundPort);
}

std::optional<ControlAddress> parseControlAddress(const std::string& text) {
    ControlAddress address;
    // Without a colon the whole text is the port and the host keeps its default.
    std::string port = text;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find("]:");
        if (close == std::string::npos) return std::nullopt;
        address.host = text.substr(1, close - 1);
        if (!ipv6Literal(address.host)) return std::nullopt;
        port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        // An unbracketed "::1" splits into host ":" and port "1", and plainHost refuses the colon.
        address.host = text.substr(0, colon);
        if (!plainHost(address.host)) return std::nullopt;
        port = text.substr(colon + 1);
    }
    const auto number = portNumber(port);
    if (!number) return std::nullopt;
    address.port = *number;
    return address;
}
