#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Forward.h"
#include "engine/Keys.h"
#include "engine/Node.h"

namespace engine {

// A node that can receive the remote's keys. The layer that receives a scene's keys is
// flagged as the scene's root node.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    Layer();
    const char* kind() const override { return "Layer"; }

    using KeyHandler = std::function<void(Key)>;
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    void setKeyboardEnabled(bool on) { keyboardEnabled_ = on; }
    bool handlesKeys() const override { return keyboardEnabled_ && keyHandler_ != nullptr; }
    void handleKey(Key key) const;

    void setRootNode(bool root) { rootNode_ = root; }
    bool isRootNode() const { return rootNode_; }

private:
    KeyHandler keyHandler_;
    bool keyboardEnabled_ = false;
    bool rootNode_ = false;
};

// The top of a screen's node tree. `name` is the module that made it, for the UI dump.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create(std::string name = "Scene");
    explicit Scene(std::string name);
    const char* kind() const override { return "Scene"; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

} // namespace engine
