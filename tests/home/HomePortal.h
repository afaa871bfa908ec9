#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HeadlessEngine.h"
#include "PortalOptions.h"
#include "app/Portal.h"
#include "catalog/CatalogServer.h"

// A whole portal, headless on virtual time, against the demo catalogue served in-process
// on a free loopback port, with its data in a fresh folder.
struct HomePortal {
    explicit HomePortal(std::vector<catalog::Fault> faults = {}) {
        catalog::ServerOptions serverOptions;
        serverOptions.faults = std::move(faults);
        server = std::make_unique<catalog::CatalogServer>(serverOptions);
        std::string error;
        if (!server->start(&error)) ADD_FAILURE() << "catalogue did not start: " << error;
        Options o = testing_support::headlessPortalOptions(server->baseUrl());
        o.deviceId = "aa:bb:cc:dd:ee:ff";
        portal = std::make_unique<Portal>(o);
        portal->engine.log.setStderr(false);
        portal->engine.log.startCapture();
    }

    // Starts the portal and runs it to the home scene (the hand-over at 3 s).
    void startToHome() {
        portal->start();
        portal->runFor(3.05);
        portal->runUntilIdle();
    }

    std::string sceneName() const {
        auto scene = portal->engine.director.runningScene();
        return scene ? scene->name() : "";
    }

    void press(engine::Key key) { portal->pressKey(key); }

    nlohmann::json dump() const { return portal->dump(); }

    // The scene's own main frame, from the UI dump.
    nlohmann::json mainFrame() const {
        auto d = dump();
        return d["mainFrames"].empty() ? nlohmann::json() : d["mainFrames"][0];
    }
    nlohmann::json frame(int id) const {
        nlohmann::json main = mainFrame();
        for (const auto& f : main["frames"])
            if (f["id"] == id) return f;
        return {};
    }
    int focusedFrame() const {
        auto c = mainFrame()["current"];
        return c.is_number() ? c.get<int>() : -1;
    }
    int focusedControl(int frameId) const {
        auto c = frame(frameId)["current"];
        return c.is_number() ? c.get<int>() : -1;
    }

    std::unique_ptr<catalog::CatalogServer> server;
    std::unique_ptr<Portal> portal;
};
