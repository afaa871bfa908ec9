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
#include "shell/Box.h"

// The home scene with the recommend, personal and settings pages, and the modules they
// use, on a box, as the portal builds them; the roads to other scenes are recorded.
struct HomePagesModules {
    explicit HomePagesModules(Box& box) : box_(box) {
        scenes.home = [this](const nlohmann::json* reply, const PagePosition& page) {
            return homeScene.create(reply, page);
        };
        homeScene.setPages({homeScene_TuiJian.pageEntry(), geRen.pageEntry(), sheZhi.pageEntry()});
    }

private:
    Box& box_;

public:
    VlcPlugin vlcPlugin{box_};
    Request request{box_, vlcPlugin};
    ::play play{box_};
    testing_support::RecordingScenes scenes;
    HomeScene homeScene{box_, request, scenes};
    HomeScene_TuiJian homeScene_TuiJian{box_, request, homeScene, scenes};
    HomeScene_GeRen geRen{box_, request, play, homeScene, scenes};
    HomeScene_SheZhi sheZhi{box_, homeScene};
};
