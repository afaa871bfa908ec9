#include "shell/Box.h"

Box::Box(engine::Clock& clock)
    : engine(clock), store(engine.log), userDefault(engine.log),
      bridge(std::make_unique<platform::AndroidJNI>(engine.log)) {}

Box::~Box() {
    // What scenes still hold goes before the services their callbacks use.
    engine.actions.stopEverything();
    engine.scheduler.unscheduleAll();
    engine.textures.clear();
    store.close();
}

bool Box::step() {
    http.poll();
    bridge->poll();
    return engine.director.tick();
}
