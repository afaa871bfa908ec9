#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/AndroidJNI.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/UserDefault.h"
#include "shell/Paths.h"

// The box a portal runs on: its 2D engine, the HTTP client, the key-value store, the user
// defaults, the native bridge and the paths of its data. Nothing in it is a module of the
// system, and no module is handed the box: whoever builds the modules gives each the
// services it uses, and the values the modules share live with the module that owns them.
// There are no mutable globals, so a test builds a fresh box, or two.
class Box {
public:
    // The box runs on `clock` (a manual one for tests and virtual time); it draws once a
    // display has been given to the engine (engine.setGraphics).
    explicit Box(engine::Clock& clock);
    ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // One main-loop iteration: network completions, ended players, timers, actions, and a
    // frame when something changed. Returns true when a frame was drawn.
    bool step();

    engine::Engine engine;
    platform::HttpClient http;
    platform::KeyValueStore store;
    platform::UserDefault userDefault;
    // Replaceable, so that a test can record what the portal asks of the native side.
    std::unique_ptr<platform::AndroidJNI> bridge;
    Paths paths;
};
