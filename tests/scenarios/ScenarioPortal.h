#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DumpQueries.h"
#include "PortalOptions.h"
#include "RecordingBridge.h"
#include "app/Portal.h"

// A whole portal as the box runs it, headless on virtual time, talking to `serviceUrl`,
// with its data in a fresh folder and a recording bridge.
struct ScenarioPortal {
    explicit ScenarioPortal(const std::string& serviceUrl, int platform = 0, int debug = 0)
        : portal(makeOptions(serviceUrl, platform, debug)) {
        portal.engine().log.setStderr(false);
        portal.engine().log.startCapture();
        auto recording = std::make_unique<testing_support::RecordingBridge>(portal.engine().log);
        bridge = recording.get();
        portal.setBridge(std::move(recording));
    }

    static Options makeOptions(const std::string& serviceUrl, int platform, int debug) {
        Options o = testing_support::headlessPortalOptions(serviceUrl);
        o.platform = platform;
        o.debug = debug;
        return o;
    }

    // One main-loop iteration: every request in flight finishes first.
    void settle() { portal.runFor(1.0 / 60); }
    // Runs the main loop a frame at a time until the engine's clock reads `seconds`.
    void runUntil(double seconds) {
        for (int i = 0; i < 60 * 3600 && portal.engine().clock.seconds() < seconds - 1e-6; ++i) settle();
    }
    void advance(double seconds) { portal.manualClock()->advance(seconds); }
    // A visible label of the running scene shows this text.
    bool showsText(const std::string& text) const { return testing_support::showsTextIn(portal.dump(), text); }

    const std::vector<std::string>& log() const { return portal.engine().log.captured(); }
    bool logged(const std::string& line) const { return portal.engine().log.contains(line); }
    int countLogged(const std::string& line) const {
        int n = 0;
        for (const auto& l : log()) n += l == line;
        return n;
    }

    Portal portal;
    testing_support::RecordingBridge* bridge = nullptr;
};
