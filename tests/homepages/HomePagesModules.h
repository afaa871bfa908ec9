#pragma once

#include <nlohmann/json.hpp>

#include "RecordingScenes.h"
#include "home/HomeScene.h"
#include "home/HomeScene_TuiJian.h"
#include "personal/HomeScene_GeRen.h"
#include "personal/HomeScene_SheZhi.h"
#include "service/Request.h"
#include "service/VlcPlugin.h"
#include "service/play.h"
#include "TestBox.h"

// The home scene with the recommend, personal and settings pages, and the modules they
// use, on a test box, as the portal builds them; the roads to other scenes are recorded.
struct HomePagesModules {
    // On the services of a box, as the portal hands them out.
    HomePagesModules(engine::Engine& engine, platform::HttpClient& http, platform::KeyValueStore& store,
                     platform::UserDefault& userDefault, const std::unique_ptr<platform::AndroidJNI>& bridge,
                     const Paths& paths, const std::string& serviceUrl)
        : vlcPlugin(engine.log, bridge, userDefault, 0), request(engine, http, store, paths, vlcPlugin, serviceUrl),
          play(engine.log, engine.clock, store), homeScene(engine, request, scenes),
          homeScene_TuiJian(engine, request, homeScene, scenes), geRen(engine, request, play, homeScene, scenes),
          sheZhi(engine, request, userDefault, homeScene) {
        scenes.home = [this](const nlohmann::json* reply, const PagePosition& page) {
            return homeScene.create(reply, page);
        };
        homeScene.setPages({homeScene_TuiJian.pageEntry(), geRen.pageEntry(), sheZhi.pageEntry()});
    }
    explicit HomePagesModules(testing_support::TestBox& box)
        : HomePagesModules(box.engine, box.http, box.store, box.userDefault, box.bridgeSlot, box.paths, box.serviceUrl) {}
    HomePagesModules(const HomePagesModules&) = delete;
    HomePagesModules& operator=(const HomePagesModules&) = delete;

    VlcPlugin vlcPlugin;
    Request request;
    ::play play;
    testing_support::RecordingScenes scenes;
    HomeScene homeScene;
    HomeScene_TuiJian homeScene_TuiJian;
    HomeScene_GeRen geRen;
    HomeScene_SheZhi sheZhi;
};
