#pragma once

#include <memory>

#include "detail/PlayRequest.h"
#include "engine/Forward.h"
#include "engine/Geometry.h"
#include "shell/SceneRecords.h"

class Request;
class VlcPlugin;

// What the episode picker needs of the scene that lays it over its content.
class EpisodeHost {
public:
    virtual ~EpisodeHost() = default;
    // The history record of the title being played, by the title's class.
    virtual void savePlayRecord() = 0;
    // Takes the picker off the screen and gives the keys back to the scene.
    virtual void RemoveEpisode() = 0;
};

// The overlay in which the viewer picks the episode to watch: one button per episode, eight
// to a row, and a highlight on the chosen one. It is not a scene: its host lays its two
// layers over its own content and hands it every arrow, enter and back key.
class Episode {
public:
    static constexpr int kPerRow = 8;
    static constexpr float kRowPitch = 120;
    // Beyond seven rows the grid scrolls so that the chosen row stands where the first one does.
    static constexpr int kMostUnscrolled = 56;
    // A title cannot have more buttons than this, whatever its total says.
    static constexpr int kMostEpisodes = 999;

    Episode(engine::Engine& engine, Request& request, VlcPlugin& vlcPlugin);

    struct Layers {
        engine::LayerPtr background;
        engine::LayerPtr episodes;
    };
    // The picker for `total` episodes, the highlight on episode 1 and the grid unscrolled;
    // the host adds both layers, background first, on top of its content.
    Layers create(int total, const VideoRecord& video, EpisodeHost& host);

    // Key types 1 to 4 move the highlight, 5 plays the chosen episode, 6 closes.
    void OnArrow(int keyType);
    void playRecord();

    // Where episode n stands in a grid of `total`, before any scrolling.
    static engine::Vec2 buttonPoint(int n, int total);
    static float firstRowHeight(int total);

    VideoRecord videoTab;
    int Total = 0;
    int AtConfirmNum = 1;
    int AtFixationNum = 1;
    engine::LayerPtr Layer;
    engine::SpritePtr OptBG;

private:
    void moveHighlight();
    void scroll(float dy);
    void playChosen();

    engine::Engine& engine_;
    VlcPlugin& vlcPlugin_;
    EpisodeHost* host_ = nullptr;
    PlayRequests plays_;
};
