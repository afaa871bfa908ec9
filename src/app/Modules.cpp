/*
 * Builds the modules in the order the header declares them, whatever order the initialisers have
 * here, so a member whose constructor uses another must be declared after it.
 */
#include "app/Modules.h"

#include "app/Options.h"
#include "service/Request.h"
#include "shell/Box.h"

Modules::Modules(Box& box, Scenes& scenes, const Options& options)
    : scenes(scenes), engine(box.engine),
      vlcPlugin(engine.log, box.bridge, box.userDefault, options.platform),
      requestHeld_(std::make_unique<Request>(engine, box.http, box.store, box.paths, vlcPlugin, options.serviceUrl)),
      request(*requestHeld_),
      play(engine.log, engine.clock, box.store),
      update(engine, box.http, box.paths, updateLayer, options.serviceUrl),
      loadingScene(engine, box.store, box.userDefault, box.paths, request, scenes, update),
      homeScene_SheZhi(engine, request, box.userDefault, homeScene) {}

// Here Request is a complete type, which the unique_ptr holding it needs for deletion.
Modules::~Modules() = default;
