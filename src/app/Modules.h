#pragma once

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
#include "personal/HomeScene_ChaZhao.h"
#include "personal/ImportAlter.h"
#include "personal/classify_find.h"
#include "personal/search.h"
#include "personal/HomeScene_GeRen.h"
#include "personal/HomeScene_SheZhi.h"
#include "home/HomeScene_ZB.h"
#include "service/Request.h"
#include "service/VlcPlugin.h"
#include "service/play.h"
#include "update/update.h"
#include "update/updateLayer.h"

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
    ::updateLayer updateLayer{box};
    ::update update{box, updateLayer};
    LoadingScene loadingScene{box, request, scenes, update};
    HomeScene homeScene{box, request, scenes};
    HomeScene_TuiJian homeScene_TuiJian{box, request, homeScene, scenes};
    // The search scene and its two widgets call each other; each is only handed the others
    // here and uses them once they are all built.
    HomeScene_ChaZhao homeScene_ChaZhao{box, request, scenes, search, classify_find};
    ::search search{box, homeScene_ChaZhao, importAlter, classify_find};
    ImportAlter importAlter{search};
    ::classify_find classify_find{box, homeScene_ChaZhao};
    DianYingScene dianYingScene{box, request, play, vlcPlugin, scenes};
    Episode episode{box, request, vlcPlugin};
    DianShiJuScene dianShiJuScene{box, request, play, vlcPlugin, scenes, episode};
    HomeScene_GeRen homeScene_GeRen{box, request, play, homeScene, scenes};
    HomeScene_SheZhi homeScene_SheZhi{box, homeScene};
    YanYuanScene yanYuanScene{box, request, scenes};
    YanYuanDetailsScene yanYuanDetailsScene{box, request, scenes};
    SubJect subJect{box, request, scenes};
    HomeScene_Channel homeScene_DY{box, request, homeScene, scenes, kMovieFamily};
    HomeScene_Channel homeScene_DSJ{box, request, homeScene, scenes, kSeriesFamily};
    HomeScene_Channel homeScene_DM{box, request, homeScene, scenes, kAnimationFamily};
    HomeScene_Channel homeScene_ZY{box, request, homeScene, scenes, kVarietyFamily};
    HomeScene_ZB homeScene_ZB{box, request, homeScene, scenes};
};
