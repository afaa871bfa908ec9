#pragma once

#include <cstdint>

#include "detail/DetailScene.h"
#include "detail/Episode.h"

// The detail scene of a title with episodes (a series, an animation, a variety show): it
// shows how far the episodes have come, keeps their number, and its 播放 opens the episode
// picker over the scene, which then holds the keys until back closes it.
class DianShiJuScene : public DetailScene, public EpisodeHost {
public:
    static constexpr int kPickerFrame = 3;

    DianShiJuScene(engine::Engine& engine, Request& request, play& records, VlcPlugin& vlcPlugin, Scenes& scenes,
                   Episode& episode);

    // EpisodeHost
    void savePlayRecord() override;
    void RemoveEpisode() override;

    std::int64_t Total = 1;
    engine::LayerPtr pBGlayer;
    engine::LayerPtr pEpisode;

protected:
    bool serves(int contentClass) const override;
    void resetState() override;
    std::string stateText(const nlohmann::json& data) const override;
    void readDetails(const nlohmann::json& data) override;
    std::int64_t episodeTotal() const override { return Total; }
    void OnPlay() override;

private:
    Episode& episode_;
};
