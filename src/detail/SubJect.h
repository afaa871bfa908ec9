#pragma once

#include <memory>

#include "detail/BuiltScene.h"
#include "engine/Forward.h"
#include "engine/Keys.h"
#include "service/Query.h"
#include "shell/SceneRecords.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

class Request;
class FittedSprite;
class Scenes;

// A topic: a curated row of titles over the topic's own picture. Enter on a title opens
// its detail scene, which leads back where the topic does; back returns to the home
// scene at the topic's position.
class SubJect {
public:
    static constexpr int kItemFrame = 1;

    SubJect(engine::Engine& engine, Request& request, Scenes& scenes);

    // Builds the scene afresh and asks for topic `topicId`; `page` is where the topic and
    // what it opens lead back to.
    engine::ScenePtr create(const PagePosition& page, int topicId);

    void OnRequest(const service::Reply& reply);
    void OnKeyPad(engine::Key key);
    void OnCommand(int keyType, int frameId, int ctlId);

    PagePosition ParPageTab;
    int m_nSubJectID = 0;
    engine::LayerPtr m_Layer;
    std::shared_ptr<FittedSprite> pImgBack;
    TVMainFramePtr m_MainFrame;
    TVFramePtr m_Frame;

private:
    void OnEnter(int ctlId);
    // The main frame's events: an empty row reports no keys, and back must still lead home.
    void OnFrameCommand(int keyType, int frameId, int ctlId);

    engine::Engine& engine_;
    Request& request_;
    Scenes& scenes_;
    BuiltScene scene_;
};
