#pragma once

#include <nlohmann/json.hpp>

#include "engine/Layer.h"

// The `mainFrames` part of the UI dump: every main frame whose layer is in the scene, the
// scene's own (the one nearest the scene's top) first, each with its frames and controls.
// Rectangles are [x, y, w, h] in design points as drawn now, after scaling and scrolling.
// A frame lists the controls it has made (those near the screen), with the number of its
// items and the place of its current item in their list.
nlohmann::json dumpMainFrames(const engine::Scene& scene);

// The whole UI dump of a scene: what is visible (of the scene, then of `above`, drawn over
// it), and its main frames.
nlohmann::json dumpUi(const engine::Scene* scene, const engine::Node* above = nullptr);
