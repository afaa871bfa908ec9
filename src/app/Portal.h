#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/LoadingScene.h"
#include "app/Options.h"
#include "app/Script.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlGraphics.h"
#include "home/HomeScene.h"
#include "home/HomeScene_TuiJian.h"
#include "home/Page.h"
#include "platform/AndroidJNI.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/UserDefault.h"
#include "service/Request.h"
#include "service/VlcPlugin.h"
#include "service/play.h"

// One running portal: the engine and its display, the platform services and every module
// of the system. Modules reach each other through it; there are no mutable globals, so a
// test can build a fresh portal, or two.
class Portal final : public ScriptTarget {
public:
    // Throws std::runtime_error when the display cannot be set up.
    explicit Portal(Options options);
    ~Portal() override;
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    // The start-up routine: fixes the display and runs the first scene.
    void start();
    // One main-loop iteration: network completions, timers, actions, a frame if needed.
    bool step();
    // Runs the real-time main loop until the program ends; returns the exit status.
    int runMainLoop();

    // ScriptTarget
    void pressKey(engine::Key key) override;
    void runFor(double seconds) override;
    void runUntilIdle() override;
    bool screenshot(const std::string& file) override;
    bool dumpTo(const std::string& file) override;
    bool ended() const override { return engine.director.isEnded(); }

    nlohmann::json dump() const;
    bool isIdle() const;
    engine::ManualClock* manualClock() const { return manualClock_; }

    Options options;

private:
    std::unique_ptr<engine::Clock> clock_;
    engine::ManualClock* manualClock_ = nullptr;

public:
    engine::Engine engine;
    std::unique_ptr<engine::sdl::SdlGraphics> graphics;
    platform::HttpClient http;
    platform::KeyValueStore store;
    platform::UserDefault userDefault;
    std::unique_ptr<platform::AndroidJNI> bridge;

    // --- the system's modules (each holds a Portal& and reaches the others through it) ---
    VlcPlugin vlcPlugin{*this};
    Request request{*this};
    ::play play{*this};
    LoadingScene loadingScene{*this};
    HomeScene homeScene{*this};
    HomeScene_TuiJian homeScene_TuiJian{*this};

    // Opens the detail or topic scene for a tile of the home scene; null while the portal
    // has no scene for the tile's class.
    std::function<engine::ScenePtr(const PagePosition& page, int videoID)> openDetail;

    // The system's shared values.
    std::string REQUEST_HEAD;
    std::string REQUEST_LAYERID;
    std::string TVList;
    std::string WritablePath;
    std::string DownPath;
    int DEBUG = 0;
    int PLATFORM = 0;

private:
    void finishNetwork();
    // The main loop on the real clock until `until`, sleeping whenever nothing can change.
    void runRealTime(std::chrono::steady_clock::time_point until);
};
