/*
 * Fixes the display and brings in the first scene, logging an exception from the loading steps as
 * a framed trace that names the step.
 */
#include "app/StartUp.h"

#include <exception>

#include "app/LoadingScene.h"
#include "engine/Engine.h"

void errorTrace(engine::Log& log, const std::string& message, const std::string& traceback) {
    // Parentheses matter: braces would make a text of two characters, "(-", since 40 is the code
    // of "(".
    const std::string rule(40, '-');
    log.write(rule);
    log.write("PORTAL ERROR: " + message + "\n");
    log.write(traceback);
    log.write(rule);
}

bool runStartUp(engine::Engine& engine, int DEBUG, LoadingScene& loadingScene) {
    engine.director.setDisplayStats(false);
    engine.director.setDesignResolution(engine::Director::kDesignSize);

    // A C++ build has no collector to tune and no debugger to start from inside: a box is
    // debugged from outside.
    const char* step = "start-up";
    // `step` is set ahead of each action, so the trace names the one that threw. An error still
    // returns true; false is kept for the data folder.
    try {
        step = "remote debugger";
        if (DEBUG == 1)
            engine.log.write("remote debugging asked for: attach from outside, for example with gdbserver");
        step = "loading the loading scene";
        loadingScene.load();
        step = "taking the data folder";
        if (!loadingScene.takeDataFolder()) {
            engine.director.end();
            return false;
        }
        step = "running the loading scene";
        engine.director.runWithScene(loadingScene.create());
    } catch (const std::exception& error) {
        errorTrace(engine.log, error.what(), std::string("stack traceback:\n\tin start-up step: ") + step);
    }
    return true;
}
