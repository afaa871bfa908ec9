#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Keys.h"
#include "platform/AndroidJNI.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/UserDefault.h"
#include "shell/Paths.h"

class Box;

namespace testing_support {

// A box as module tests run it: on a manual clock, its log captured, the shipped pictures
// on the search path and its data in a fresh folder of its own, named after the test. With a display
// it draws headless, as the portal does without a screen (for tests that look at sizes or
// pixels); without one, pictures and texts are never loaded. A test hands its modules the
// services below, as the portal does; the box itself stays inside.
class TestBox {
public:
    enum class Display { None, Headless };

    // The modules of the test ask the content service at `serviceUrl`.
    explicit TestBox(Display display = Display::None, const std::string& serviceUrl = "http://127.0.0.1:1");
    ~TestBox();
    TestBox(const TestBox&) = delete;
    TestBox& operator=(const TestBox&) = delete;

    // The storage as start-up leaves it: the data and picture folders made (named as the
    // loading scene names them) and the store open.
    void openStorage();
    // Runs a bare scene, for modules that put something on the running scene.
    void runBareScene(const std::string& name = "TestScene");

    // A key from the remote, as the portal hands it on: to the running scene, then every
    // request it started is finished and one main-loop iteration runs.
    void press(engine::Key key);
    // One main-loop iteration after every request in flight has finished.
    void settle();
    // The main loop on virtual time for `seconds`, a frame at a time, the network finished
    // before each frame, stepping exactly onto timers that fall due.
    void run(double seconds);
    // Until no request is in flight and no action runs (bounded).
    void runUntilIdle();
    void advance(double seconds) { clock.advance(seconds); }
    // One main-loop iteration of the box; true when a frame was drawn.
    bool step();

    const std::vector<std::string>& log() const { return engine.log.captured(); }
    bool logged(const std::string& line) const { return engine.log.contains(line); }
    int countLogged(const std::string& line) const;
    // A visible label of the running scene shows this text.
    bool showsText(const std::string& text) const;
    const std::string& dataDir() const { return dataDir_; }

    engine::ManualClock clock;

private:
    std::unique_ptr<Box> box_;

public:
    engine::Engine& engine;
    platform::HttpClient& http;
    platform::KeyValueStore& store;
    platform::UserDefault& userDefault;
    // The box's bridge to the native side; a test may put one that records in its place.
    std::unique_ptr<platform::AndroidJNI>& bridgeSlot;
    Paths& paths;
    const std::string serviceUrl;
    std::unique_ptr<engine::sdl::SdlGraphics> graphics;

private:
    std::string dataDir_;
};

} // namespace testing_support
