#pragma once

#include "app/LoadingScene.h"
#include "home/ChannelFamily.h"
#include "home/HomeScene.h"
#include "home/HomeScene_Channel.h"
#include "home/HomeScene_TuiJian.h"
#include "home/HomeScene_ZB.h"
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
    HomeScene_Channel homeScene_DY{box, request, homeScene, scenes, kMovieFamily};
    HomeScene_Channel homeScene_DSJ{box, request, homeScene, scenes, kSeriesFamily};
    HomeScene_Channel homeScene_DM{box, request, homeScene, scenes, kAnimationFamily};
    HomeScene_Channel homeScene_ZY{box, request, homeScene, scenes, kVarietyFamily};
    HomeScene_ZB homeScene_ZB{box, request, homeScene, scenes};
};
