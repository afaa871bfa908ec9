#pragma once

#include <memory>

#include "app/LoadingScene.h"
#include "detail/DianShiJuScene.h"
#include "detail/DianYingScene.h"
#include "detail/Episode.h"
#include "detail/SubJect.h"
#include "detail/YanYuanDetailsScene.h"
#include "detail/YanYuanScene.h"
#include "home/ChannelFamily.h"
#include "home/HomeScene.h"
#include "home/HomeScene_Channel.h"
#include "home/HomeScene_TuiJian.h"
#include "home/HomeScene_ZB.h"
#include "personal/HomeScene_ChaZhao.h"
#include "personal/HomeScene_GeRen.h"
#include "personal/HomeScene_SheZhi.h"
#include "personal/ImportAlter.h"
#include "personal/classify_find.h"
#include "personal/search.h"
#include "service/VlcPlugin.h"
#include "service/play.h"
#include "update/update.h"
#include "update/updateLayer.h"

class Box;
struct Options;
class Request;
class Scenes;

// The system's modules, one object each, built in the order they depend on each other.
// Each is handed what it uses of the box, the roads between scenes and the modules it
// calls; no module is handed the box itself.
// Adding a page or a scene is its module, one member here and one entry in the portal
// (the page table, or the road that creates the scene).
struct Modules {
    Modules(Box& box, Scenes& scenes, const Options& options);
    ~Modules();
    Modules(const Modules&) = delete;
    Modules& operator=(const Modules&) = delete;

    Scenes& scenes;

    engine::Engine& engine;

    VlcPlugin vlcPlugin;

private:
    // Held apart so that what includes this list does not depend on the request client's
    // header: every screen module only names it.
    std::unique_ptr<Request> requestHeld_;

public:
    Request& request;
    ::play play;
    ::updateLayer updateLayer{engine};
    ::update update;
    LoadingScene loadingScene;
    HomeScene homeScene{engine, request, scenes};
    HomeScene_TuiJian homeScene_TuiJian{engine, request, homeScene, scenes};
    // The search scene and its two widgets call each other; each is only handed the others
    // here and uses them once they are all built.
    HomeScene_ChaZhao homeScene_ChaZhao{engine, request, scenes, search, classify_find};
    ::search search{engine, homeScene_ChaZhao, importAlter, classify_find};
    ImportAlter importAlter{search};
    ::classify_find classify_find{engine, homeScene_ChaZhao};
    // The movie detail scene plays a live channel with the live page's list.
    DianYingScene dianYingScene{engine, request, play, vlcPlugin, scenes, homeScene_ZB};
    Episode episode{engine, request, vlcPlugin};
    DianShiJuScene dianShiJuScene{engine, request, play, vlcPlugin, scenes, episode};
    HomeScene_GeRen homeScene_GeRen{engine, request, play, homeScene, scenes};
    HomeScene_SheZhi homeScene_SheZhi;
    YanYuanScene yanYuanScene{engine, request, scenes};
    YanYuanDetailsScene yanYuanDetailsScene{engine, request, scenes};
    SubJect subJect{engine, request, scenes};
    HomeScene_Channel homeScene_DY{engine, request, homeScene, scenes, kMovieFamily};
    HomeScene_Channel homeScene_DSJ{engine, request, homeScene, scenes, kSeriesFamily};
    HomeScene_Channel homeScene_DM{engine, request, homeScene, scenes, kAnimationFamily};
    HomeScene_Channel homeScene_ZY{engine, request, homeScene, scenes, kVarietyFamily};
    HomeScene_ZB homeScene_ZB{engine, request, homeScene, scenes};
};
