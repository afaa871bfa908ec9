#include "Layers.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace layering {

namespace {

struct Layer {
    std::string name;           // its folder under src/: "engine/sdl"
    std::set<std::string> uses; // every layer it may use besides itself
    bool seesSdl = false;       // whether its files may include SDL's headers
};

// The layers, bottom up.
const std::vector<Layer>& layers() {
    static const std::set<std::string> belowScreens = {"engine", "platform", "shell", "toolkit", "service"};
    static const std::vector<Layer> table = {
        {"engine", {}},
        {"engine/sdl", {"engine"}, true},
        {"platform", {"engine"}},
        {"shell", {"engine", "platform"}},
        {"toolkit", {"engine", "platform", "shell"}},
        {"service", {"engine", "platform", "shell"}},
        // The screen libraries never use one another: they meet through the roads between
        // scenes.
        {"home", belowScreens},
        {"personal", belowScreens},
        {"detail", belowScreens},
        {"update", belowScreens},
        // The built-in video player sits beside the screens; only the app uses it.
        {"player", belowScreens},
        {"app", {"engine", "engine/sdl", "platform", "shell", "toolkit", "service", "home", "personal", "detail",
                 "update", "player"}},
        // The demo content service is a program of its own; it serves with the platform's
        // HTTP server and draws its pictures with SDL.
        {"catalog", {"platform"}, true},
    };
    return table;
}

// Test folders that are not one layer's tests, and the layer whose tests' rule they keep.
const std::map<std::string, std::string> otherTestFolders = {
    {"scenarios", "app"},
    {"homepages", "app"}, // the home scene with the pages of several screen libraries
    {"kiosk", "app"},     // the portal program inside a Wayland compositor
    {"tools", ""},
    {"layers", ""},
};

const std::string supportFolder = "support";

// Layers that every test may use as test support: the headless display and the demo
// content service, which the tests run against on loopback.
const std::set<std::string> supportLayers = {"engine/sdl", "catalog"};

const Layer* layerNamed(const std::string& name) {
    const auto& all = layers();
    auto it = std::find_if(all.begin(), all.end(), [&](const Layer& l) { return l.name == name; });
    return it == all.end() ? nullptr : &*it;
}

// Whether a library of layer `from`, or its tests, may use layer `to`. Tests of no layer
// ("") use no library of the portal, only test files and the test support.
bool within(const std::string& from, const std::string& to) {
    if (from == to) return true;
    const Layer* layer = layerNamed(from);
    return layer && layer->uses.contains(to);
}

// The deepest folder of the table that the path from `it` (below src/ or tests/) lies in.
std::string deepestLayer(std::filesystem::path::iterator it, std::filesystem::path::iterator end) {
    std::string name, found;
    for (; it != end; ++it) {
        name += (name.empty() ? "" : "/") + it->string();
        if (layerNamed(name)) found = name;
    }
    return found;
}

} // namespace

Place placeOf(const std::filesystem::path& folder) {
    auto it = folder.begin();
    if (it == folder.end()) return {};
    const std::string top = it->string();
    if (top != "src" && top != "tests") return {};
    ++it;
    if (top == "tests" && it != folder.end()) {
        if (it->string() == supportFolder) return {Place::Kind::Support, "app"};
        if (auto other = otherTestFolders.find(it->string()); other != otherTestFolders.end())
            return {Place::Kind::Tests, other->second};
    }
    const std::string layer = deepestLayer(it, folder.end());
    if (layer.empty()) return {Place::Kind::Unknown, ""};
    return {top == "src" ? Place::Kind::Source : Place::Kind::Tests, layer};
}

bool mayUse(const Place& from, const Place& to) {
    using Kind = Place::Kind;
    if (to.kind == Kind::Outside || to.kind == Kind::Unknown) return true;
    switch (from.kind) {
    case Kind::Outside:
    case Kind::Unknown:
        return true;
    case Kind::Source:
        return to.kind == Kind::Source && within(from.layer, to.layer);
    case Kind::Tests:
    case Kind::Support:
        if (to.kind == Kind::Support) return true;
        if (to.kind == Kind::Source && supportLayers.contains(to.layer)) return true;
        return within(from.layer, to.layer);
    }
    return false;
}

bool maySeeSdl(const Place& place) {
    if (place.kind != Place::Kind::Source) return true;
    const Layer* layer = layerNamed(place.layer);
    return layer && layer->seesSdl;
}

} // namespace layering
