#pragma once

#include "catalog/Model.h"

#include <string>
#include <vector>

namespace catalog {

// A menu category of a channel page: a title belongs to it when it passes every rule that
// is set (an empty list or a zero year sets no rule).
struct MenuRule {
    std::string name;
    std::vector<std::string> regions;
    std::vector<std::string> genres;
    int minYear = 0;
    std::string group;  // live channels: the group name
};

// What the portal's pages offer for one channel: its menu categories and the choices of
// its filter overlay. The first entry of each choice list is the "any" choice.
struct ChannelRules {
    ContentClass cls;
    std::string listName;             // the last part of the list address
    std::vector<MenuRule> menu;
    std::vector<std::string> regions;  // filter choices, "全部" first
    std::vector<std::string> types;    // filter choices, "全部" first
};

extern const char* const kAll;          // "全部"
extern const char* const kNone;         // "无"
extern const char* const kEarlier;      // "更早"
extern const char* const kSortUpdated;  // "按更新时间排序"
extern const char* const kSortHot;      // "按热门排序"
extern const char* const kSortGrade;    // "按评分排序"

const std::vector<std::string>& yearChoices();
const std::vector<std::string>& sortChoices();

// Rules of the four filterable channels and of the live channel.
const ChannelRules& rulesFor(ContentClass cls);
// The channel whose list address ends in listName ("movie", "teleplay", ...), or nullptr.
const ChannelRules* rulesForList(const std::string& listName);

bool matchesMenu(const Title& t, const MenuRule& rule);
// Filter choices as the overlay sends them; "全部" (and an empty text) accepts everything.
bool matchesType(const Title& t, const std::string& type);
bool matchesRegion(const Title& t, const std::string& region);
bool matchesYear(const Title& t, const std::string& year);

}  // namespace catalog
