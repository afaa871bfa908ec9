#pragma once

#include "catalog/Catalogue.h"
#include "catalog/ChannelRules.h"

#include <array>
#include <string>
#include <vector>

namespace catalog {

// What a list address asks for: a menu category ("全部" for everything), or "无" and the
// four filter choices.
struct ListRequest {
    std::string classify = "全部";
    std::string sort;    // classifySub1
    std::string type;    // classifySub2
    std::string region;  // classifySub3
    std::string year;    // classifySub4
};

constexpr int kSliceSize = 20;

// Every title of the channel that the request selects, in the order the request asks for.
std::vector<const Title*> listTitles(const Catalogue& cat, const ChannelRules& rules, const ListRequest& req);

// The slice of kSliceSize titles from index on (empty past the end).
std::vector<const Title*> sliceFrom(const std::vector<const Title*>& all, int index);

// Search by pinyin initials. counts: all, movie, teleplay, cartoon, variety, live.
struct SearchResult {
    std::array<int, 6> counts{};
    std::vector<const Title*> matches;  // of the asked class (0: every class)
};
SearchResult searchByInitials(const Catalogue& cat, const std::string& key, int cls);

}  // namespace catalog
