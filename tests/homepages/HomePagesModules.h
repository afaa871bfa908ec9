#pragma once

#include <nlohmann/json.hpp>

#include "RecordingScenes.h"
#include "ServiceModules.h"
#include "home/HomeScene.h"
#include "home/HomeScene_TuiJian.h"
#include "personal/HomeScene_GeRen.h"
#include "personal/HomeScene_SheZhi.h"
#include "TestBox.h"

// The home scene with the recommend, personal and settings pages, and the modules they
// use, on a test box, as the portal builds them; the roads to other scenes are recorded.
struct HomePagesModules {
    explicit HomePagesModules(testing_support::TestBox& box)
        : services(box), homeScene(box.engine, request, scenes), homeScene_TuiJian(box.engine, request, homeScene, scenes),
          geRen(box.engine, request, play, homeScene, scenes), sheZhi(box.engine, request, box.userDefault, homeScene) {
        scenes.home = [this](const nlohmann::json* reply, const PagePosition& page) {
            return homeScene.create(reply, page);
        };
        homeScene.setPages({homeScene_TuiJian.pageEntry(), geRen.pageEntry(), sheZhi.pageEntry()});
    }
    HomePagesModules(const HomePagesModules&) = delete;
    HomePagesModules& operator=(const HomePagesModules&) = delete;

    testing_support::ServiceModules services;
    Request& request = services.request;
    ::play& play = services.play;
    testing_support::RecordingScenes scenes;
    HomeScene homeScene;
    HomeScene_TuiJian homeScene_TuiJian;
    HomeScene_GeRen geRen;
    HomeScene_SheZhi sheZhi;
};
