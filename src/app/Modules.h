#pragma once

#include "app/LoadingScene.h"
#include "home/HomeScene.h"
#include "home/HomeScene_TuiJian.h"
#include "personal/HomeScene_GeRen.h"
#include "personal/HomeScene_SheZhi.h"
#include "service/Request.h"
#include "service/VlcPlugin.h"
#include "service/play.h"

class Box;
class Scenes;

// The system's modules, one object each, built in the order they depend on each other.
// Each is handed what it uses: the box, the roads between scenes, the modules it calls.
// Adding a page or a scene is its module, one member here and one entry in the portal
// (the page table, or the road that creates the scene).
struct Modules {
    Modules(Box& box, Scenes& scenes) : box(box), scenes(scenes) {}
    Modules(const Modules&) = delete;
    Modules& operator=(const Modules&) = delete;

    Box& box;
    Scenes& scenes;

    VlcPlugin vlcPlugin{box};
    Request request{box, vlcPlugin};
    ::play play{box};
    LoadingScene loadingScene{box, request, scenes};
    HomeScene homeScene{box, request, scenes};
    HomeScene_TuiJian homeScene_TuiJian{box, request, homeScene, scenes};
    HomeScene_GeRen homeScene_GeRen{box, request, play, homeScene, scenes};
    HomeScene_SheZhi homeScene_SheZhi{box, homeScene};
};
