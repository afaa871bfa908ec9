/*
 * Joins an in-process catalogue and a headless engine into one fixture whose real home scene and
 * page modules can be driven with keys. Calls that open other scenes land in the recorder, while a
 * request for home comes back to the scene held here. A test usually calls startToHome first, then
 * presses keys or runs time, and reads the outcome through the dump helpers or directly from the
 * public members.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "DumpQueries.h"
#include "RecordingScenes.h"
#include "ServiceModules.h"
#include "TestBox.h"
#include "home/ChannelFamily.h"
#include "home/HomeScene.h"
#include "home/HomeScene_Channel.h"
#include "home/HomeScene_TuiJian.h"
#include "home/HomeScene_ZB.h"
#include "shell/Definitions.h"
#include "toolkit/UiDump.h"

// The home scene and its pages on a headless test box, against the demo catalogue, with
// the roads to other scenes recorded.
struct HomeBox : testing_support::CatalogService, testing_support::TestBox {
    // An empty address selects the catalogue's own: CatalogService is the first base, so its
    // server exists when TestBox needs baseUrl().
    explicit HomeBox(std::vector<catalog::Fault> faults = {}) : HomeBox(std::move(faults), std::string()) {}
    // Against another service at `serviceUrl`; the demo catalogue still runs beside it.
    HomeBox(std::vector<catalog::Fault> faults, const std::string& serviceUrl)
        : CatalogService(std::move(faults)),
          TestBox(Display::Headless, serviceUrl.empty() ? server->baseUrl() : serviceUrl) {
        bridgeSlot->setDeviceId("aa:bb:cc:dd:ee:ff");
        scenes.home = [this](const nlohmann::json* reply, const PagePosition& page) {
            return homeScene.create(reply, page);
        };
        // 个人 and 设置 have no entry here, so moving onto 个人 leaves the current page in place.
        homeScene.setPages({homeScene_TuiJian.pageEntry(), homeScene_DY.pageEntry(), homeScene_DSJ.pageEntry(),
                            homeScene_ZB.pageEntry(), homeScene_DM.pageEntry(), homeScene_ZY.pageEntry()});
    }

    // The home scene on the recommend page, built from the catalogue's recommendation as
    // the loading scene hands over to it, with every picture downloaded.
    void startToHome() {
        openStorage();
        services.load();
        // A failed assertion returns from this function only; the calling test carries on without
        // a running scene.
        const std::optional<nlohmann::json> reply = services.recommendation();
        ASSERT_TRUE(reply) << "no recommendation from the catalogue";
        engine.director.runWithScene(homeScene.create(&*reply, HomeScene::Page(TUI_JIAN_ID, 1, 1)));
        run(0.05);
        runUntilIdle();
    }

    std::string sceneName() const {
        auto scene = engine.director.runningScene();
        return scene ? scene->name() : "";
    }
    bool ended() const { return engine.director.isEnded(); }

    nlohmann::json dump() const { return dumpUi(engine.director.runningScene().get()); }

    // Each call takes a fresh dump, so a stored result is a snapshot that later key presses do not
    // update.
    nlohmann::json mainFrame() const { return testing_support::mainFrameOf(dump()); }
    nlohmann::json frame(int id) const { return testing_support::frameOf(dump(), id); }
    int focusedFrame() const { return testing_support::focusedFrameOf(dump()); }
    int focusedControl(int frameId) const { return testing_support::focusedControlOf(dump(), frameId); }

    // Declaration order matters from here on: request refers into services, homeScene takes
    // request and scenes, and the pages take homeScene as well.
    testing_support::ServiceModules services{*this};
    Request& request = services.request;
    testing_support::RecordingScenes scenes;
    HomeScene homeScene{engine, request, scenes};
    HomeScene_TuiJian homeScene_TuiJian{engine, request, homeScene, scenes};
    HomeScene_Channel homeScene_DY{engine, request, homeScene, scenes, kMovieFamily};
    HomeScene_Channel homeScene_DSJ{engine, request, homeScene, scenes, kSeriesFamily};
    HomeScene_Channel homeScene_DM{engine, request, homeScene, scenes, kAnimationFamily};
    HomeScene_Channel homeScene_ZY{engine, request, homeScene, scenes, kVarietyFamily};
    HomeScene_ZB homeScene_ZB{engine, request, homeScene, scenes};
};
