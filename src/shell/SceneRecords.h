#pragma once

#include <string>

// What scenes hand each other when one opens another.

// Where the viewer is on the home scene: the page, and the frame and control that had the
// focus. Detail scenes also carry the content class of the tile that opened them, which
// the home scene does not read, and give the position back when they return.
struct PagePosition {
    int titleID = 0;
    int frameID = 0;
    int ctlID = 0;
    int ctlClass = 0;

    bool operator==(const PagePosition&) const = default;
};

// The title a detail scene shows: the id of the tile, work or item that was entered.
struct VideoRecord {
    int videoID = 0;

    bool operator==(const VideoRecord&) const = default;
};

// The actor an actor detail scene shows.
struct PlayerRecord {
    int playerID = 0;

    bool operator==(const PlayerRecord&) const = default;
};

// What a detail scene learnt of its title, handed to the actor scenes, which show the
// name and the release text.
struct LocalData {
    std::string name;
    std::string quality;
    std::string date;

    bool operator==(const LocalData&) const = default;
};
