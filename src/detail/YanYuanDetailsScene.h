#pragma once

#include <memory>
#include <optional>
#include <set>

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

// One actor: photo, name, introduction and like count, the buttons 收藏 and 顶, and the
// actor's works in a sideways row. 顶 likes the actor and shows the count the service
// gives back; a work opens its own detail scene or topic, whose way back leads to the
// recommend page; back returns to the actor list of the title the viewer came from.
class YanYuanDetailsScene {
public:
    static constexpr int kButtonFrame = 1;
    static constexpr int kWorkFrame = 2;
    static constexpr int kFavouriteButton = 1;
    static constexpr int kLikeButton = 2;

    YanYuanDetailsScene(engine::Engine& engine, Request& request, Scenes& scenes);

    // Builds the scene afresh for the actor `player`, keeping the actor list's records
    // for the way back, and asks for the actor.
    engine::ScenePtr create(int type, const PagePosition& page, const LocalData& localData, const VideoRecord& video,
                            const PlayerRecord& player);

    void RequestEnd(const service::Reply& reply);
    void OnKeyPad(engine::Key key);
    void OnCommand(int keyType, int frameId, int ctlId);

    int type = 0;
    PagePosition ParPageTab;
    LocalData localData;
    VideoRecord videoTab;
    PlayerRecord playerTab;
    TVMainFramePtr tvFrame;
    TVFramePtr frameTop;
    TVFramePtr frameCenter;
    std::shared_ptr<FittedSprite> pShowImg;
    engine::LabelPtr pTTFActor;
    engine::LabelPtr pTTFIntroduction;
    engine::LabelPtr pTTFGood;

private:
    void OnArrow(int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    // The main frame's events: back in an empty works row still leads back.
    void OnFrameCommand(int keyType, int frameId, int ctlId);
    void Like();
    void OpenWork(int workId);
    void GoBack();

    engine::Engine& engine_;
    Request& request_;
    Scenes& scenes_;
    BuiltScene scene_;
    // The highest count a like reply of this scene has shown. Likes only add to the count:
    // a lower one answers an earlier like that the service or the network has overtaken.
    std::optional<long long> m_nLikes;
    // Actors liked since their details were last fetched: the response cache holds their
    // old count, so they are asked for afresh.
    std::set<int> m_LikedSinceFetched;
};
