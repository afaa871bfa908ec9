#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "DumpQueries.h"
#include "PortalOptions.h"
#include "app/Portal.h"

// A whole portal, headless on virtual time, against the demo catalogue served in-process
// on a free loopback port, with its data in a fresh folder.
struct CatalogPortal : testing_support::CatalogService {
    explicit CatalogPortal(std::vector<catalog::Fault> faults = {}) : CatalogPortal(serverWith(std::move(faults))) {}
    explicit CatalogPortal(catalog::ServerOptions serverOptions) : CatalogService(std::move(serverOptions)) {
        Options o = testing_support::headlessPortalOptions(server->baseUrl());
        o.deviceId = "aa:bb:cc:dd:ee:ff";
        portal = std::make_unique<Portal>(o);
        portal->engine().log.setStderr(false);
        portal->engine().log.startCapture();
    }

    // Starts the portal and runs it to the home scene (the hand-over at 3 s).
    void startToHome() {
        portal->start();
        portal->runFor(3.05);
        portal->runUntilIdle();
    }

    std::string sceneName() const {
        auto scene = portal->engine().director.runningScene();
        return scene ? scene->name() : "";
    }
    bool logged(const std::string& line) const { return portal->engine().log.contains(line); }
    void press(engine::Key key) { portal->pressKey(key); }
    nlohmann::json dump() const { return portal->dump(); }
    nlohmann::json frame(int id) const { return testing_support::frameOf(dump(), id); }
    int focusedFrame() const { return testing_support::focusedFrameOf(dump()); }
    int focusedControl(int frameId) const { return testing_support::focusedControlOf(dump(), frameId); }

    std::unique_ptr<Portal> portal;

private:
    static catalog::ServerOptions serverWith(std::vector<catalog::Fault> faults) {
        catalog::ServerOptions options;
        options.faults = std::move(faults);
        return options;
    }
};
