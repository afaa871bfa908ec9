#pragma once

#include <memory>

// The engine's classes by name, for headers that only pass them around.
namespace engine {

class Clock;
class Engine;
class Label;
class Layer;
class Log;
class ManualClock;
class Node;
class Scene;
class Sprite;

using LabelPtr = std::shared_ptr<Label>;
using LayerPtr = std::shared_ptr<Layer>;
using NodePtr = std::shared_ptr<Node>;
using ScenePtr = std::shared_ptr<Scene>;
using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
