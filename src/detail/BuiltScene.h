#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Forward.h"
#include "engine/Keys.h"
#include "service/Query.h"
#include "toolkit/TVMainFrame.h"

class Request;

// What a scene module of this library does with the scene it built last: builds it with
// its key layer, asks the content service for it, hands it the remote's keys, and leaves
// it for another scene. A reply is handed on only while the scene that asked is alive
// and still the module's latest: a reply for a scene that has gone, or that a newer one
// of the same module has replaced, changes nothing.
class BuiltScene {
public:
    // `name` names the scenes and begins the module's log lines.
    BuiltScene(engine::Engine& engine, Request& request, std::string name)
        : engine_(engine), request_(request), name_(std::move(name)) {}

    // A new scene with one root layer, which takes the remote's keys; it becomes the
    // module's latest.
    engine::ScenePtr build(std::function<void(engine::Key)> keys);
    const engine::LayerPtr& layer() const { return layer_; }
    // The scene's main frame, on the layer, over its back image when one is named.
    TVMainFramePtr addMainFrame(const char* backImage = nullptr);

    // Asks the content service at `address` (command `cmd`) for the latest scene. A scene
    // that asks while it is being built, before it replaces the running one, still shows
    // the loading indicator itself.
    void ask(Command cmd, const std::string& address, service::ReplyCallback callback, bool useCache = true);

    // The arrows, enter and back go to the main frame; menu is only logged.
    void passKey(const TVMainFramePtr& frame, engine::Key key);

    // Replaces the running scene with `next`; a road that leads nowhere (null) is logged
    // as the portal having no `what` scene, and the scene stays.
    void leaveFor(const engine::ScenePtr& next, const std::string& what);

    // Logs "<name>:<line>", the form of the handlers' lines ("OnEnter error!!!").
    void log(const std::string& line) const;
    // Logs "<name>: <line>", the form of the module's own remarks.
    void note(const std::string& line) const;

private:
    engine::Engine& engine_;
    Request& request_;
    std::string name_;
    std::weak_ptr<engine::Scene> scene_;
    engine::LayerPtr layer_;
};
