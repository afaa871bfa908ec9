/*
 * Walks the scene graph in drawing order and lists the labels and sprites that reach the screen in
 * two JSON arrays. A DrawState made from the parent's goes down with each step, carrying
 * transform, clip and visibility, so a hidden or fully clipped node ends the walk of its whole
 * subtree. The second tree, `above`, starts from the same screen state and appends to the same
 * arrays.
 */
#include "engine/SceneDump.h"

#include <cmath>

#include "engine/DrawState.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace {

// To hundredths, so 12.3456 becomes 12.35; widened to double first, so that the JSON does not show
// a float's extra digits.
double rounded(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

nlohmann::json rectJson(const engine::Rect& r) {
    return nlohmann::json::array({rounded(r.x), rounded(r.y), rounded(r.w), rounded(r.h)});
}

void walk(const engine::Node& node, const engine::DrawState& parent, nlohmann::json& labels,
          nlohmann::json& sprites);

// Lists what a node itself shows, if it shows anything inside its clip.
void listSelf(const engine::Node& node, const engine::DrawState& s, nlohmann::json& labels, nlohmann::json& sprites) {
    if (!node.drawsSelf()) return;
    engine::Size size = node.contentSize();
    engine::Rect rect = s.world.apply(engine::Rect{0, 0, size.width, size.height});
    // The clip only decides whether the node is listed: a sprite half outside it keeps its full
    // rectangle.
    if (!rect.intersects(s.clip)) return;
    if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
        engine::Color3B c = label->color();
        labels.push_back({{"text", label->string()},
                          {"color", nlohmann::json::array({c.r, c.g, c.b})},
                          {"rect", rectJson(rect)}});
    } else if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        sprites.push_back({{"image", sprite->imageName()}, {"rect", rectJson(rect)}});
    }
}

// In drawing order: children below z 0, the node, the other children.
void walk(const engine::Node& node, const engine::DrawState& parent, nlohmann::json& labels,
          nlohmann::json& sprites) {
    engine::DrawState s = engine::DrawState::of(node, parent);
    if (!s.visible || s.clip.empty()) return;
    bool selfListed = false;
    for (const auto& child : node.children()) {
        // Relies on the children being sorted by z: with z -1, 0 and 2 the node is listed after
        // the first child, and only once.
        if (!selfListed && child->localZOrder() >= 0) {
            listSelf(node, s, labels, sprites);
            selfListed = true;
        }
        walk(*child, s, labels, sprites);
    }
    // No child at z 0 or above, or no children at all.
    if (!selfListed) listSelf(node, s, labels, sprites);
}

} // namespace

namespace engine {

nlohmann::json dumpScene(const Scene* scene, const std::function<nlohmann::json(const Scene&)>& mainFrames,
                         const Node* above) {
    nlohmann::json out = {{"scene", nullptr},
                          {"labels", nlohmann::json::array()},
                          {"sprites", nlohmann::json::array()},
                          {"mainFrames", nlohmann::json::array()}};
    if (!scene) return out;
    out["scene"] = scene->name();
    walk(*scene, engine::DrawState::screen(scene->contentSize()), out["labels"], out["sprites"]);
    if (above) walk(*above, engine::DrawState::screen(scene->contentSize()), out["labels"], out["sprites"]);
    if (mainFrames) out["mainFrames"] = mainFrames(*scene);
    return out;
}

} // namespace engine
