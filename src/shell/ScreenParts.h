#pragma once

#include <functional>

#include "engine/Forward.h"
#include "engine/Keys.h"

// What every screen is made of: a scene whose one root layer takes the remote's keys, and
// the logo in the top left corner.

// Adds the root layer to `scene`: it takes the remote's keys and hands them to `keys`.
engine::LayerPtr addKeyLayer(engine::Scene& scene, std::function<void(engine::Key)> keys);

// The logo with its top-left corner at 5 % of the screen's width and 97 % of its height,
// where a television shows it whole, added to `parent` at depth `z`.
engine::SpritePtr addCornerLogo(engine::Engine& engine, engine::Node& parent, int z = 0);
