#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RecordingBridge.h"
#include "ServiceModules.h"
#include "TestBox.h"
#include "service/ImageTarget.h"

// A control that keeps the pictures it was given.
class RecordingControl : public ImageTarget {
public:
    bool SetPicture(const std::string& path) override {
        pictures.push_back(path);
        return true;
    }
    std::vector<std::string> pictures;
};

// The content service client and the viewing records on a test box, talking to
// `serviceUrl`, with a recording bridge.
struct ServiceBox : testing_support::TestBox {
    explicit ServiceBox(const std::string& serviceUrl, int platform = 0)
        : TestBox(Display::Headless, serviceUrl), PLATFORM(platform) {
        auto recording = std::make_unique<testing_support::RecordingBridge>(engine.log);
        bridge = recording.get();
        bridgeSlot = std::move(recording);
    }

    // The storage and a bare running scene, as start-up leaves them, without start-up's
    // own request.
    void prepareStorage() {
        openStorage();
        runBareScene();
    }
    // Runs the main loop a frame at a time until the engine's clock reads `seconds`.
    void runUntil(double seconds) {
        for (int i = 0; i < 60 * 3600 && engine.clock.seconds() < seconds - 1e-6; ++i) settle();
    }

    testing_support::RecordingBridge* bridge = nullptr;
    const int PLATFORM;
    testing_support::ServiceModules services{*this, PLATFORM};
    VlcPlugin& vlcPlugin = services.vlcPlugin;
    Request& request = services.request;
    ::play& play = services.play;
};
