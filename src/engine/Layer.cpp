/*
 * Translates keys to names and back, sets up layers and scenes at the full design size, and passes
 * keys to a layer's handler. keyNamed compares against keyName, so both directions share one set
 * of names.
 */
#include "engine/Layer.h"

namespace engine {

const char* keyName(Key key) {
    switch (key) {
    case Key::Back: return "back";
    case Key::Menu: return "menu";
    case Key::Enter: return "enter";
    case Key::Up: return "up";
    case Key::Down: return "down";
    case Key::Left: return "left";
    case Key::Right: return "right";
    }
    return "unknown";
}

std::optional<Key> keyNamed(std::string_view name) {
    // A new key must be listed here as well as in keyName, or its name yields nullopt.
    for (Key key : {Key::Back, Key::Menu, Key::Enter, Key::Up, Key::Down, Key::Left, Key::Right})
        if (name == keyName(key)) return key;
    return std::nullopt;
}

static constexpr Size kDesignSize{1920, 1080};

std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

Layer::Layer() { setContentSize(kDesignSize); }

void Layer::handleKey(Key key) const {
    // Also rules out an empty handler, which would throw when called.
    if (handlesKeys()) {
        auto handler = keyHandler_; // the handler may replace itself while it runs
        handler(key);
    }
}

std::shared_ptr<Scene> Scene::create(std::string name) { return std::make_shared<Scene>(std::move(name)); }

Scene::Scene(std::string name) : name_(std::move(name)) { setContentSize(kDesignSize); }

} // namespace engine
