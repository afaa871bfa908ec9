#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Keys.h"

// What a control request asks of the portal, once its method and path have been read.
struct ControlCommand {
    enum class Kind { KeyPress, KeyDown, KeyUp, Ui, Screenshot, Device };
    Kind kind = Kind::Device;
    engine::Key key = engine::Key::Enter;
};

// A request as read: its command, or the status that refuses it and why.
struct ControlRoute {
    std::optional<ControlCommand> command;
    int status = 200;
    std::string error;
    std::string allow; // the method the path takes, for a refusal of another
};

//   POST /keypress/KEY   POST /keydown/KEY   POST /keyup/KEY
//   GET  /query/ui       GET  /query/screenshot.png   GET /query/device
// with KEY one of the remote's: back, menu, enter, up, down, left, right. HEAD is GET.
ControlRoute routeControlRequest(const std::string& method, const std::string& path);

inline constexpr std::string_view kScreenshotPath = "/query/screenshot.png";

// The answer to a command. The UI thread fills what only it can read; what takes long and
// needs nothing of the scene graph (writing out a tree, encoding a picture) is left to
// `makeBody`, which the server's own thread runs.
struct ControlReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::function<std::string()> makeBody;
};

// {"error": why} with that status.
ControlReply controlError(int status, const std::string& why);
