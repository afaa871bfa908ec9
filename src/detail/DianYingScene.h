#pragma once

#include "detail/DetailScene.h"
#include "detail/PlayRequest.h"

class LiveList;

// The detail scene of a movie or a live channel: 播放 asks for the play reply at once and
// hands it to the player, a live channel together with the live page's last list.
class DianYingScene : public DetailScene {
public:
    // A live channel plays with `liveList`'s channels.
    DianYingScene(engine::Engine& engine, Request& request, play& records, VlcPlugin& vlcPlugin, Scenes& scenes,
                  const LiveList& liveList);

protected:
    bool serves(int contentClass) const override;
    std::string stateText(const nlohmann::json& data) const override;
    void OnPlay() override;

private:
    PlayRequests plays_;
    const LiveList& liveList_;
};
