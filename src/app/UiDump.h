#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
}

// What is on the screen now, as JSON: the scene's name, the visible labels and sprites
// with their screen rectangles, and the main frames that `mainFrames` describes.
nlohmann::json dumpScene(const engine::Scene* scene,
                         const std::function<nlohmann::json(const engine::Scene&)>& mainFrames);
