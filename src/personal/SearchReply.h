#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One title of a search reply, as the results grid shows it.
struct SearchHit {
    int VideoID = 0;
    std::string VideoName;
    std::string VideoImg;
    int ctlClass = 0; // the enCtlClass_ number; 0 when the reply gave none that reads as one
};

// What the search scene takes from a search reply. A service that sends a member of
// another kind than agreed must not stop the screen: counts that do not read as a whole
// number show as "0", results without a usable id are left out, and a class that is no
// number opens nothing.
struct SearchReply {
    // all, movie, teleplay, cartoon, variety, live: the order of the category list.
    std::array<std::string, 6> counts{"0", "0", "0", "0", "0", "0"};
    std::vector<SearchHit> hits;
};

SearchReply readSearchReply(const nlohmann::json& reply);
