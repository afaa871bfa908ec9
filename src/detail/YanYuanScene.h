#pragma once

#include <functional>

#include "detail/BuiltScene.h"
#include "engine/Forward.h"
#include "engine/Keys.h"
#include "service/Query.h"
#include "shell/SceneRecords.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

class Request;
class Scenes;

// The 演员 tab of a title's details: the title's name and release text, the tab row with
// 演员 lit, and the title's actors in a sideways row of picture tiles. Enter on an actor
// opens the actor's own scene; moving onto 详情 returns to the title's detail scene; back
// returns to the home scene at the position the detail scene was opened with.
class YanYuanScene {
public:
    static constexpr int kTabFrame = 1;
    static constexpr int kActorFrame = 2;
    static constexpr int kDetailsTab = 1;
    static constexpr int kActorsTab = 2;
    // Which detail scene the list came from.
    static constexpr int kFromSeries = 1;
    static constexpr int kFromMovie = 2;

    YanYuanScene(engine::Engine& engine, Request& request, Scenes& scenes);

    // Builds the scene afresh for a title, with the records its detail scene held, and
    // asks for the title's actors.
    engine::ScenePtr create(int type, const PagePosition& page, const LocalData& localData, const VideoRecord& video);

    void RequestEnd(const service::Reply& reply);
    void OnKeyPad(engine::Key key);
    void OnCommand(int keyType, int frameId, int ctlId);

    int type = kFromMovie;
    PagePosition ParPageTab;
    LocalData localData;
    VideoRecord videoTab;
    TVMainFramePtr tvFrame;
    TVFramePtr frameTop;
    TVFramePtr frameCenter;
    bool ScriptKeyPad = false;
    std::function<void(int keyType)> ScriptKeyPadResponse;

private:
    void OnArrow(int keyType, int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    bool passToWidget(int keyType);

    engine::Engine& engine_;
    Request& request_;
    Scenes& scenes_;
    BuiltScene scene_;
};
