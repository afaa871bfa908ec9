#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace engine {

class Node;
class Scene;

// What is on the screen now, as JSON: the scene's name, the visible labels and sprites
// with their screen rectangles (those of `above`, drawn over the scene, after the scene's),
// and the main frames that `mainFrames` describes (the toolkit knows them; without it the
// list is empty).
nlohmann::json dumpScene(const Scene* scene, const std::function<nlohmann::json(const Scene&)>& mainFrames = {},
                         const Node* above = nullptr);

} // namespace engine
