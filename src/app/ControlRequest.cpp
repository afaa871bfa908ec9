/*
 * Sorts a request's method and path into a command for the portal or a refusal with its status,
 * and shapes error replies as JSON. The path is judged before the method, so an unknown address or
 * key gives 404, and a known one with the wrong method gives 405 plus the text for the Allow
 * header. No state is kept between calls.
 */
#include "app/ControlRequest.h"

#include <string_view>

#include <nlohmann/json.hpp>

namespace {

ControlRoute refused(int status, std::string error, std::string allow = {}) {
    ControlRoute route;
    route.status = status;
    route.error = std::move(error);
    route.allow = std::move(allow);
    return route;
}

ControlRoute to(ControlCommand::Kind kind, engine::Key key = engine::Key::Enter) {
    ControlRoute route;
    route.command = ControlCommand{kind, key};
    return route;
}

} // namespace

ControlRoute routeControlRequest(const std::string& method, const std::string& path) {
    using Kind = ControlCommand::Kind;
    const bool get = method == "GET" || method == "HEAD";
    const std::string_view p = path;
    for (const auto& [prefix, kind] : {std::pair{"/keypress/", Kind::KeyPress}, std::pair{"/keydown/", Kind::KeyDown},
                                       std::pair{"/keyup/", Kind::KeyUp}}) {
        if (!p.starts_with(prefix)) continue;
        const auto key = engine::keyNamed(p.substr(std::string_view(prefix).size()));
        if (!key) return refused(404, "no such key; the keys are back, menu, enter, up, down, left and right");
        if (method != "POST") return refused(405, "a key is pressed with POST", "POST");
        return to(kind, *key);
    }
    // data() makes the three pairs one type; it works as a C string because kScreenshotPath views
    // a whole literal.
    for (const auto& [name, kind] : {std::pair{"/query/ui", Kind::Ui}, std::pair{kScreenshotPath.data(), Kind::Screenshot},
                                     std::pair{"/query/device", Kind::Device}}) {
        if (p != name) continue;
        if (!get) return refused(405, "a query is read with GET", "GET, HEAD");
        return to(kind);
    }
    return refused(404, "no such address");
}

ControlReply controlError(int status, const std::string& why) {
    ControlReply reply;
    reply.status = status;
    // With the replace handler, invalid UTF-8 in the text becomes a substitute character; the
    // default handler would throw.
    reply.body = nlohmann::json{{"error", why}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return reply;
}
