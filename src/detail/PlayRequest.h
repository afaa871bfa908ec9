#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace engine {
class Engine;
}
class Request;

// Asking for the play reply of one episode of a title and handing it to the player: the
// detail scene does it for a movie or a live channel, the episode picker for an episode.
struct PlayRequest {
    std::string owner; // the module that asks, for its log lines
    int videoId = 0;
    int index = 1;
    // Still wanted when the reply comes: false once the screen that asked has gone.
    std::function<bool()> wanted;
    // Writes the viewing record; runs before the player starts.
    std::function<void()> record;
    // Starts the player with the reply re-encoded whole.
    std::function<void(const std::string& playText)> start;
};

// The play requests of one module: a press while the same request is still under way is
// refused, so that one accepted press starts one player.
class PlayRequests {
public:
    PlayRequests(engine::Engine& engine, Request& request) : engine_(engine), request_(request) {}

    // Sends the request, logging "Url:" and the address; false when it was refused. A failed
    // request shows the request client's notice and records and starts nothing.
    bool send(PlayRequest play);

private:
    engine::Engine& engine_;
    Request& request_;
    // Shared with the completions, which may come after this object has gone.
    std::shared_ptr<std::set<std::string>> underWay_ = std::make_shared<std::set<std::string>>();
};
