#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What the actor scenes take from the content service's replies. Entries without a usable
// id are left out: a tile's id is what enter opens, and the toolkit reads 0 and below as
// "no control".

// One actor of a title's actor list.
struct StarEntry {
    int id = 0;
    std::string name;
    std::string img;
};

// The actor list of a title: the reply's `data`; nothing when the reply holds no list.
std::optional<std::vector<StarEntry>> readStarList(const nlohmann::json& reply);

// One work of an actor.
struct StarWork {
    int id = 0;
    std::string name;
    int ctlClass = 0; // the enCtlClass_ number; 0 when the reply gave none that reads as one
    std::string img;
};

// One actor: the fields stand at the top of the reply, the works in its `data`.
struct StarDetails {
    std::optional<int> id;
    std::string name;
    std::string describe;
    // The like count as shown; empty when the reply gave none that reads as a number.
    std::string good;
    std::string img;
    std::vector<StarWork> works;
};

StarDetails readStar(const nlohmann::json& reply);

// The like count after a like, when the service says the like was taken (`errorcode` 0)
// and gives a count that reads as a whole number.
std::optional<long long> readLikeCount(const nlohmann::json& reply);
