#pragma once

#include <functional>
#include <string>

class Box;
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

std::string playAddress(const std::string& requestHead, int videoId, int index);

// Sends the request, logging "Url:" and the address. A second ask while the same address is
// still under way is refused (false): one accepted press, one player. A failed request
// shows the request client's notice and records and starts nothing.
bool sendPlayRequest(Box& box, Request& request, PlayRequest play);
