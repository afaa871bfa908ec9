#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/AndroidJNI.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/UserDefault.h"

// The box a portal runs on: its 2D engine, the HTTP client, the key-value store, the user
// defaults and the native bridge, and the values the whole system shares. Nothing in it is
// a module of the system: modules are handed the box and keep their own state. There are
// no mutable globals, so a test builds a fresh box, or two.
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

    // The content service's base address, no trailing "/".
    std::string REQUEST_HEAD;
    // The name of the page that asked last; list replies meant for another page are dropped.
    std::string REQUEST_LAYERID;
    // The live page's last list reply, as JSON text, handed to the player with a live channel.
    std::string TVList;
    // The data folder, ending in "/", and the folder of downloaded pictures in it.
    std::string WritablePath;
    std::string DownPath;
    int DEBUG = 0;
    int PLATFORM = 0;
};
