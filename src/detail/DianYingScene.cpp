#include "detail/DianYingScene.h"

#include "detail/PlayRequest.h"
#include "engine/Engine.h"
#include "service/LiveList.h"
#include "service/VlcPlugin.h"
#include "service/play.h"
#include "shell/Definitions.h"

DianYingScene::DianYingScene(engine::Engine& engine, Request& request, play& records, VlcPlugin& vlcPlugin,
                             Scenes& scenes, const LiveList& liveList)
    : DetailScene(engine, request, records, vlcPlugin, scenes, Kind{"DianYingScene", Command::DianYingBG, "movie?id=", true, 2}),
      plays_(engine, request), liveList_(liveList) {}

bool DianYingScene::serves(int contentClass) const {
    return contentClass == enCtlClass_DY || contentClass == enCtlClass_ZB;
}

// A movie's state line stays bare, whatever the reply carries.
std::string DianYingScene::stateText(const nlohmann::json&) const { return {}; }

void DianYingScene::OnPlay() {
    PlayRequest ask;
    ask.owner = name();
    ask.videoId = videoTab.videoID;
    ask.index = 1;
    ask.wanted = [this, asked = showing()] { return stillShowing(asked); };
    ask.record = [this] { saveRecord(::play::kHistory); };
    ask.start = [this](const std::string& text) {
        if (ctlClass != enCtlClass_ZB) {
            vlcPlugin_.playVod(text);
            return;
        }
        const std::string& list = liveList_.TVList();
        engine_.log.write("TVList:" + list);
        vlcPlugin_.playLive(text, list);
    };
    plays_.send(std::move(ask));
}
