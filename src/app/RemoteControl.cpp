/*
 * Carries out one control command on the running portal and builds its reply. run() picks the
 * case: a key goes through press() to the portal, held_ keeps track of holding, and keyReply()
 * answers. The UI dump and the screenshot take their data at once but leave the text or PNG to
 * makeBody. The portal is kept by reference and must outlive this object.
 */
#include "app/RemoteControl.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/Modules.h"
#include "app/Portal.h"
#include "app/StartUp.h"
#include "engine/Engine.h"
#include "engine/sdl/PngEncoder.h"

namespace {

// With indent -1 the value comes out on one line, with 2 it is spread over several. The JSON
// library's default would throw on invalid UTF-8; here U+FFFD takes its place.
std::string jsonText(const nlohmann::json& value, int indent = -1) {
    // Texts from the content service need not be valid UTF-8; they must not cost the answer.
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

ControlReply jsonReply(const nlohmann::json& value) {
    ControlReply reply;
    reply.body = jsonText(value);
    return reply;
}

} // namespace

RemoteControl::RemoteControl(Portal& portal)
    : portal_(portal), held_(portal.engine(), [this](engine::Key key) {
          // Inside a main-loop step already, which draws the frame after the timers.
          portal_.keyReadAt(std::chrono::steady_clock::now());
          portal_.engine().director.dispatchKey(key);
      }) {}

void RemoteControl::press(engine::Key key, TimePoint arrived) {
    portal_.keyReadAt(arrived);
    portal_.pressKey(key);
}

ControlReply RemoteControl::run(const ControlCommand& command, TimePoint arrived) {
    using Kind = ControlCommand::Kind;
    switch (command.kind) {
    case Kind::KeyPress:
        held_.releaseAny();
        press(command.key, arrived);
        return keyReply(command.key);
    case Kind::KeyDown:
        press(command.key, arrived);
        // Only the first stroke goes through press(), with the request's arrival time; strokes
        // that held_ sends go through the constructor's callback and are timed as they are sent.
        held_.hold(command.key);
        return keyReply(command.key);
    case Kind::KeyUp:
        held_.release(command.key);
        return keyReply(command.key);
    case Kind::Ui: {
        ControlReply reply;
        // The tree is built now, on the UI thread, and the closure owns it, so making the text
        // later does not touch the portal.
        reply.makeBody = [tree = portal_.dump()] { return jsonText(tree, 2); };
        return reply;
    }
    case Kind::Screenshot: {
        ControlReply reply;
        reply.contentType = "image/png";
        reply.makeBody = [frame = portal_.frame()] {
            std::string png = engine::sdl::encodePng(frame.pixels.data(), frame.width, frame.height);
            // An empty result becomes an exception, so that no empty body passes for a picture.
            if (png.empty()) throw std::runtime_error("the frame could not be encoded");
            return png;
        };
        return reply;
    }
    case Kind::Device: return device();
    }
    return controlError(500, "unknown command");
}

ControlReply RemoteControl::keyReply(engine::Key key) const {
    const auto& scene = portal_.engine().director.runningScene();
    const auto held = held_.held();
    // "held" is null when no key is down, and "scene" is empty while no scene runs.
    return jsonReply({{"key", engine::keyName(key)},
                      {"held", held ? nlohmann::json(engine::keyName(*held)) : nlohmann::json(nullptr)},
                      {"scene", scene ? scene->name() : ""}});
}

ControlReply RemoteControl::device() const {
    const auto& scene = portal_.engine().director.runningScene();
    return jsonReply({{"version", version()},
                      {"deviceId", portal_.modules().vlcPlugin.deviceId()},
                      {"service", portal_.options.serviceUrl},
                      {"scene", scene ? scene->name() : ""},
                      {"uptime", portal_.uptime()}});
}
