#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "shell/SceneRecords.h"

namespace engine {
class Scene;
}

// The roads between scenes: every change of scene goes through this one interface, so
// that no screen includes another. The portal implements it; a test records it.
//
// The create operations build a scene and return it; the caller replaces the running
// scene with it (the home scene stops its clock first). Null means the portal has no
// such scene.
class Scenes {
public:
    using ScenePtr = std::shared_ptr<engine::Scene>;

    virtual ~Scenes() = default;

    // The home scene, built from a recommendation reply (null: none, or one that did not
    // decode), showing the page of `page` with the focus where `page` says.
    virtual ScenePtr createHome(const nlohmann::json* reply, const PagePosition& page) = 0;
    // The way back home from any other scene: asks for the recommendation data (the
    // response cache applies) and, once it has come, replaces the running scene with a
    // home scene at `page`. After a failure the running scene stays; a reply that comes
    // after the scene that asked has gone changes nothing.
    virtual void goHome(const PagePosition& page) = 0;

    // The detail scene of a movie or a live channel.
    virtual ScenePtr createMovieDetail(const PagePosition& page, const VideoRecord& video) = 0;
    // The detail scene of a title with episodes: a series, an animation or a variety show.
    virtual ScenePtr createSeriesDetail(const PagePosition& page, const VideoRecord& video) = 0;
    // A title's actors; `type` 2 when opened from a movie, 1 from a series.
    virtual ScenePtr createActorList(int type, const PagePosition& page, const LocalData& localData,
                                     const VideoRecord& video) = 0;
    // One actor, opened from the actor list with the list's records.
    virtual ScenePtr createActorDetail(int type, const PagePosition& page, const LocalData& localData,
                                       const VideoRecord& video, const PlayerRecord& player) = 0;
    // A topic: the one `topicId` names, else the one `page.ctlID` names. `page` is where
    // the topic and the titles opened from it lead back to.
    virtual ScenePtr createTopic(const PagePosition& page, std::optional<int> topicId = std::nullopt) = 0;
    virtual ScenePtr createSearch() = 0;

    // The detail scene for the class of the entered tile (`page.ctlClass`): movie and live
    // open the movie detail scene; series, animation and variety the series detail scene;
    // any other class nothing.
    ScenePtr createDetail(const PagePosition& page, const VideoRecord& video);
};
