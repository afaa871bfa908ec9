#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "PortalOptions.h"
#include "app/Portal.h"
#include "engine/Sprite.h"
#include "service/ImageTarget.h"

// A bridge that records what the portal asks of the native side.
class RecordingBridge : public platform::AndroidJNI {
public:
    explicit RecordingBridge(engine::Log& log, std::string imei = "aa:bb:cc:00:11:22")
        : AndroidJNI(log), imei_(std::move(imei)) {}
    void playVod(const std::string& playText) override { calls.push_back("playVod " + playText); }
    void playLive(const std::string& playText, const std::string& listText) override {
        calls.push_back("playLive " + playText + " | " + listText);
    }
    std::string getDeviceImei() override {
        calls.push_back("getDeviceImei");
        return imei_;
    }
    void setImei(std::string imei) { imei_ = std::move(imei); }

    std::vector<std::string> calls;

private:
    std::string imei_;
};

// A control that keeps the pictures it was given.
class RecordingControl : public ImageTarget {
public:
    bool SetPicture(const std::string& path) override {
        pictures.push_back(path);
        return true;
    }
    std::vector<std::string> pictures;
};

// A whole portal as the box runs it, headless on virtual time, talking to `serviceUrl`,
// with its data in a fresh folder and a recording bridge.
struct ServicePortal {
    explicit ServicePortal(const std::string& serviceUrl, int platform = 0, int debug = 0)
        : portal(makeOptions(serviceUrl, platform, debug)) {
        portal.engine.log.setStderr(false);
        portal.engine.log.startCapture();
        auto recording = std::make_unique<RecordingBridge>(portal.engine.log);
        bridge = recording.get();
        portal.bridge = std::move(recording);
    }

    static Options makeOptions(const std::string& serviceUrl, int platform, int debug) {
        Options o = testing_support::headlessPortalOptions(serviceUrl);
        o.platform = platform;
        o.debug = debug;
        return o;
    }

    // The storage and a bare running scene, as start-up leaves them, without start-up's
    // own request.
    void prepareStorage() {
        portal.loadingScene.load();
        engine::FileUtils::createDirectory(portal.WritablePath);
        engine::FileUtils::createDirectory(portal.DownPath);
        portal.store.open(portal.WritablePath + "Ovra.db");
        portal.engine.director.runWithScene(engine::Scene::create("TestScene"));
        settle();
    }

    // One main-loop iteration: every request in flight finishes first.
    void settle() { portal.runFor(1.0 / 60); }
    // Runs the main loop a frame at a time until the engine's clock reads `seconds`.
    void runUntil(double seconds) {
        for (int i = 0; i < 60 * 3600 && portal.engine.clock.seconds() < seconds - 1e-6; ++i) settle();
    }
    void advance(double seconds) { portal.manualClock()->advance(seconds); }

    const std::vector<std::string>& log() const { return portal.engine.log.captured(); }
    bool logged(const std::string& line) const { return portal.engine.log.contains(line); }
    int countLogged(const std::string& line) const {
        int n = 0;
        for (const auto& l : log()) n += l == line;
        return n;
    }
    // Visible labels of the running scene, by text.
    bool showsText(const std::string& text) const {
        const auto dump = portal.dump();
        for (const auto& label : dump["labels"])
            if (label["text"] == text) return true;
        return false;
    }

    Portal portal;
    RecordingBridge* bridge = nullptr;
};
