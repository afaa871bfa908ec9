/*
 * Has textures delivered at each director tick and gives textures and director the same graphics.
 */
#include "engine/Engine.h"

namespace engine {

Engine::Engine(Clock& c) : clock(c) {
    director.setArrivals([this] { textures.deliver(); });
}

void Engine::setGraphics(Graphics* graphics) {
    textures.setGraphics(graphics);
    director.setGraphics(graphics);
}

} // namespace engine
