#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {
class Engine;
}

// The toast notice: a box with a short message in the middle of the screen that fades
// away by itself. The caller adds it to the running scene at z-order 99999.
inline constexpr int kNoticeZOrder = 99999;

engine::NodePtr MyMessageBox(engine::Engine& engine, const std::string& text);

// Shows a notice on top of the running scene; does nothing when there is no scene.
void ShowMessageBox(engine::Engine& engine, const std::string& text);
