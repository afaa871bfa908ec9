#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/MemoryAtRest.h"
#include "app/Options.h"
#include "app/Script.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "platform/AndroidJNI.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/ServiceNotifier.h"
#include "platform/UserDefault.h"
#include "shell/Paths.h"
#include "shell/Scenes.h"

namespace engine::sdl {
class SdlGraphics;
struct FrameCopy;
} // namespace engine::sdl
class Box;
struct Modules;
namespace player {
class BuiltInPlayer;
}
class ControlServer;
class RemoteControl;
class UiInbox;

// One running portal: the box with its display, and every module of the system
// (app/Modules.h). It is the roads between scenes: each scene asks it for the next one.
// There are no mutable globals, so a test can build a fresh portal, or two.
class Portal final : public ScriptTarget, public Scenes {
public:
    // Throws std::runtime_error when the display cannot be set up.
    explicit Portal(Options options);
    ~Portal() override;
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    // The start-up routine: fixes the display and runs the first scene. False when the
    // portal stopped at once instead, another portal holding its data folder.
    bool start();
    // One main-loop iteration: network completions, timers, actions, a frame if needed.
    bool step();
    // Runs the real-time main loop until the program ends; returns the exit status.
    int runMainLoop();
    // Any thread (a stop signal): the main loop, or the script, ends at its next turn, and
    // the program then stops in order; waits for the network give up at once. `why`, a
    // text that outlives the portal ("SIGTERM"), goes into the log.
    void requestStop(const char* why);

    // ScriptTarget
    void pressKey(engine::Key key) override;
    void runFor(double seconds) override;
    void runUntilIdle() override;
    bool screenshot(const std::string& file) override;
    bool dumpTo(const std::string& file) override;
    bool ended() const override;

    // Scenes
    ScenePtr createHome(const nlohmann::json* reply, const PagePosition& page) override;
    void goHome(const PagePosition& page) override;
    ScenePtr createMovieDetail(const PagePosition& page, const VideoRecord& video) override;
    ScenePtr createSeriesDetail(const PagePosition& page, const VideoRecord& video) override;
    ScenePtr createActorList(int type, const PagePosition& page, const LocalData& localData,
                             const VideoRecord& video) override;
    ScenePtr createActorDetail(int type, const PagePosition& page, const LocalData& localData,
                               const VideoRecord& video, const PlayerRecord& player) override;
    ScenePtr createTopic(const PagePosition& page, std::optional<int> topicId = std::nullopt) override;
    ScenePtr createSearch() override;

    nlohmann::json dump() const;
    bool isIdle() const;
    // How long the main loop may sleep now before anything falls due, when nothing wakes it.
    double secondsUntilDue() const;
    // The frame as it stands now, drawn first if anything changed.
    engine::sdl::FrameCopy frame();
    // A key from elsewhere than the window was read at `at`: the present trace times the
    // frame that answers it from then.
    void keyReadAt(std::chrono::steady_clock::time_point at);
    // Seconds since the program started.
    double uptime() const;
    // Where other threads hand work to the main loop.
    UiInbox& inbox() { return *inbox_; }
    // The port the control server listens on; -1 without one.
    int controlPort() const { return controlPort_; }
    engine::ManualClock* manualClock() const { return manualClock_; }

    const Options options;

    // The services of the box the portal runs on, for the rest of the program and for
    // tests that look inside; the box itself is handed to nobody but the modules' builder.
    engine::Engine& engine() const;
    platform::HttpClient& http() const;
    platform::KeyValueStore& store() const;
    platform::UserDefault& userDefault() const;
    platform::AndroidJNI& bridge() const;
    // Replaces the bridge to the native side (a test's, which records what is asked).
    void setBridge(std::unique_ptr<platform::AndroidJNI> bridge);
    const Paths& paths() const;

private:
    std::unique_ptr<engine::Clock> clock_;
    engine::ManualClock* manualClock_ = nullptr;
    std::unique_ptr<Box> boxHeld_;
    Box& box;

    std::unique_ptr<engine::sdl::SdlGraphics> graphics_;

    std::unique_ptr<Modules> modules_;
    std::unique_ptr<UiInbox> inbox_;
    std::unique_ptr<player::BuiltInPlayer> player_;
    std::unique_ptr<RemoteControl> remote_;
    std::unique_ptr<ControlServer> control_;
    int controlPort_ = -1;
    engine::FramePacer pacer_;
    MemoryAtRest memoryAtRest_;
    std::uint64_t keysPressed_ = 0, keysAtLastTurn_ = 0;
    platform::ServiceNotifier notifier_;
    std::atomic<const char*> stopReason_{nullptr}; // a stop asked for and not yet seen to

public:
    Modules& modules() { return *modules_; }
    player::BuiltInPlayer& builtInPlayer() { return *player_; }

private:
    void finishNetwork();
    void startControl();
    // A step whose time the frame pacing keeps.
    bool tick();
    void settlePictures();
    void showFirstFrame();
    void logFirstFrame();
    // After each turn of the main loop, whichever runs it (the window's, a script's):
    // readiness once the first frame is shown, and the watchdog's ping.
    void loopTurned();
    // UI thread: logs a stop asked for, tells the service manager and ends the director.
    void takeStop();
    // What only speeds up a busy portal goes back to the system: the pictures and texts
    // kept for a quick return, picture memory kept for pictures to come, and the heap's
    // free pages.
    void giveBackSpareMemory();
    // The main loop on the real clock until `until`, sleeping whenever nothing can change.
    void runRealTime(std::chrono::steady_clock::time_point until);
};
