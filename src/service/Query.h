#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// What a screen hands the request client and gets back, apart from the client itself, so
// that a screen's header can name them without the client's.
namespace service {

// A decoded reply: nested records and lists, or nothing for a body that did not decode.
using Reply = std::optional<nlohmann::json>;

// One request of a screen, under its command.
struct Query {
    // The address, starting with REQUEST_HEAD; empty: the command's fixed address (only the
    // recommendation has one).
    std::string address;
    // False asks the service even while a fresh reply is stored; the new reply replaces it.
    bool useCache = true;
    // Runs after a request that failed, once the notice is up (for a caller that retries).
    std::function<void()> failed;
};

// The notice a screen shows when the service cannot be reached.
inline constexpr const char* kNetworkNotice = "无法连接到网络，请确认网络连接是否正常";

// Gets the decoded reply of a request that succeeded; never called after a failure.
using ReplyCallback = std::function<void(const Reply& reply)>;

} // namespace service
