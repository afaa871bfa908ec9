#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace catalog {

// Content classes as the portal numbers them on its tiles.
enum class ContentClass : int { Movie = 1, Series = 2, Animation = 3, Variety = 4, Live = 5, Topic = 6 };

inline bool hasEpisodes(ContentClass c) {
    return c == ContentClass::Series || c == ContentClass::Animation || c == ContentClass::Variety;
}

struct Title {
    int id = 0;
    ContentClass cls = ContentClass::Movie;
    std::string name;
    std::string initials;      // upper-case pinyin initials (and digits) of the name, for search
    std::string region;
    int year = 0;
    std::vector<std::string> genres;  // the first one is the main genre
    std::string group;         // live channels only: the menu group they belong to
    double grade = 0;          // 0.0 to 10.0, one decimal
    bool rated = true;         // false: its details carry no score (live channels)
    int hot = 0;               // popularity, larger is hotter
    int updated = 0;           // days since an arbitrary epoch, larger is newer
    std::string date;          // release or first-air text, e.g. "2012-05-18"
    std::string director;
    std::vector<int> cast;     // actor ids
    std::string description;
    int quality = 1;           // 1 standard, 2 high definition
    int episodes = 1;          // episodes available now
    bool finished = true;      // false: still airing, more episodes to come
    bool isNew = false;        // gets the "new" badge on recommendation tiles
};

struct Actor {
    int id = 0;
    std::string name;
    std::string description;
    int baseLikes = 0;
    std::vector<int> works;    // title ids, newest first
    std::vector<int> topics;   // topic ids that feature one of the works
};

struct Topic {
    int id = 0;
    std::string name;
    std::string blurb;
    std::vector<int> items;    // title ids in display order
};

}  // namespace catalog
