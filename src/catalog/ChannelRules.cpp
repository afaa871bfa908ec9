/*
 * Holds the fixed menu categories and filter choices of each channel, and the tests that decide
 * whether a title passes them. rulesFor finds a channel's table by content class and rulesForList
 * by list name; a category or filter text from there then goes to one of the matches functions.
 * The same tables feed the catalogue builder, which draws regions and genres from them, so editing
 * an entry changes the generated titles as well as the filters. Texts are compared exactly, so a
 * spelling has to be the same wherever it occurs.
 */
#include "catalog/ChannelRules.h"

#include <algorithm>
#include <cstdlib>

namespace catalog {

// The extern declarations in the header give these constants external linkage; const alone would
// keep them private to this file.
const char* const kAll = "全部";
const char* const kNone = "无";
const char* const kEarlier = "更早";
const char* const kSortUpdated = "按更新时间排序";
const char* const kSortHot = "按热门排序";
const char* const kSortGrade = "按评分排序";

namespace {

// "全部" has to stay first in this and the following lists: the builder skips entry 0 when it draws
// a title's own value.
const std::vector<std::string> kMovieRegions = {"全部", "香港", "大陆", "美国", "韩国", "台湾",
                                                "法国", "英国", "泰国", "印度", "其它"};
// Unlike the movie list this one has 日本, which menu categories of the series, animation and
// variety channels ask for.
const std::vector<std::string> kOtherRegions = {"全部", "香港", "大陆", "美国",
                                                "韩国", "台湾", "日本", "其它"};

// Genres named in a channel's menu also have to appear in its type list, or titles made for that
// category could not be found through the type filter.
const std::vector<std::string> kMovieTypes = {
    "全部", "爱情", "动作", "战争", "喜剧", "科幻", "恐怖", "警匪", "犯罪", "剧情", "灾难",
    "武侠", "动画", "惊悚", "悬疑", "魔幻", "伦理", "谍战", "青春", "文艺", "家庭", "儿童",
    "奇幻", "历史", "冒险", "纪录", "戏曲", "音乐", "歌舞", "传记", "运动", "其它"};
const std::vector<std::string> kSeriesTypes = {
    "全部", "古装", "武侠", "警匪", "军事", "战争", "神话", "喜剧", "年代", "恐怖", "科幻", "军旅",
    "悬疑", "惊悚", "魔幻", "动作", "剧情", "谍战", "历史", "儿童", "农村", "情景", "伦理",
    "真人秀", "传记", "动画", "都市", "刑侦", "家庭", "搞笑", "偶像", "言情", "时装", "网络剧"};
const std::vector<std::string> kAnimationTypes = {
    "全部", "热血", "格斗", "经典", "恋爱", "美少女", "魔幻", "校园", "搞笑", "治愈", "百合", "耽美",
    "日常", "悬疑", "益智", "儿童", "体育", "LOL", "神魔", "机战", "科幻", "真人", "青春", "魔法",
    "神话", "冒险", "运动", "竞技", "童话", "亲子", "教育", "励志", "剧情", "社会", "历史", "战争"};
const std::vector<std::string> kVarietyTypes = {
    "全部", "脱口秀", "情感", "真人秀", "选秀", "科教", "美食", "旅游", "汽车", "颁奖典礼",
    "游戏竞技", "交友", "歌舞", "娱乐节目", "养生", "访谈", "纪实", "搞笑", "时尚", "晚会",
    "理财", "演唱会", "曲艺", "益智", "音乐", "舞蹈", "体育娱乐", "游戏", "生活"};

// These helpers each set one condition and leave the others empty or 0, which matchesMenu takes as
// no rule. The values go by position, so they depend on the order of the fields in MenuRule.
MenuRule byGenre(std::string name, std::vector<std::string> genres) {
    return MenuRule{std::move(name), {}, std::move(genres), 0, {}};
}
MenuRule byRegion(std::string name, std::vector<std::string> regions) {
    return MenuRule{std::move(name), std::move(regions), {}, 0, {}};
}
MenuRule byYear(std::string name, int minYear) { return MenuRule{std::move(name), {}, {}, minYear, {}}; }
MenuRule byGroup(std::string name) {
    MenuRule r;
    // The name is copied before it is moved; in the other order the group would be taken from a
    // moved-from string.
    r.group = name;
    r.name = std::move(name);
    return r;
}

// Copies the lists above, so it must be defined after them: objects in one source file are
// initialized from top to bottom. Static initializers in other files cannot count on these tables
// being ready. The order of the menu entries matters too, as the builder deals titles out to them
// in turn.
const ChannelRules kMovie{ContentClass::Movie,
                          "movie",
                          {byGenre("动作猛片", {"动作", "警匪", "犯罪", "武侠", "战争"}),
                           byGenre("甜蜜爱情", {"爱情", "文艺"}),
                           byGenre("恐怖惊悚", {"恐怖", "惊悚", "悬疑"}),
                           byGenre("院线精选", {"科幻", "灾难", "魔幻", "奇幻", "冒险"}),
                           byGenre("搞笑青春", {"喜剧", "青春"}),
                           byGenre("情感生活", {"剧情", "家庭", "伦理", "传记"})},
                          kMovieRegions,
                          kMovieTypes};

// Categories may overlap: a series of 2014 from 大陆 belongs to both the first and the second one.
const ChannelRules kSeries{ContentClass::Series,
                           "teleplay",
                           {byYear("最新更新", 2013), byRegion("内地热播", {"大陆"}),
                            byRegion("港台热播", {"香港", "台湾"}),
                            byGenre("谍战风云", {"谍战", "战争", "军事", "军旅"}),
                            byRegion("热播美剧", {"美国"}), byRegion("日韩热剧", {"日本", "韩国"})},
                           kOtherRegions,
                           kSeriesTypes};

const ChannelRules kAnimation{ContentClass::Animation,
                              "cartoon",
                              {byYear("热播动漫", 2012), byGenre("少儿卡通", {"儿童", "童话", "亲子", "益智", "教育"}),
                               byRegion("国产精选", {"大陆"}), byRegion("日本热播", {"日本"}),
                               byRegion("欧美推荐", {"美国", "其它"}), byGenre("搞笑精品", {"搞笑", "日常"})},
                              kOtherRegions,
                              kAnimationTypes};

const ChannelRules kVariety{ContentClass::Variety,
                            "variety",
                            {byYear("热播综艺", 2013), byRegion("内地综艺", {"大陆"}),
                             byRegion("日韩综艺", {"日本", "韩国"}), byRegion("港台综艺", {"香港", "台湾"}),
                             byRegion("欧美热播", {"美国", "其它"}),
                             byGenre("音乐精品", {"音乐", "歌舞", "演唱会", "选秀"})},
                            kOtherRegions,
                            kVarietyTypes};

// The group names must equal those from liveChannelGroups(), which become each channel's group; a
// category whose name differs would list nothing. Only the "any" choice exists for region and
// type.
const ChannelRules kLive{ContentClass::Live,
                         "live",
                         {byGroup("央视频道"), byGroup("地方卫视"), byGroup("游戏综合"), byGroup("体育竞技"),
                          byGroup("影视娱乐"), byGroup("自定义频道")},
                         {"全部"},
                         {"全部"}};

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// An absent filter arrives as an empty text and counts the same as "全部".
bool isAny(const std::string& choice) { return choice.empty() || choice == kAll; }

}  // namespace

const std::vector<std::string>& yearChoices() {
    // Built on the first call and then shared; C++ guarantees that concurrent first calls build it
    // once.
    static const std::vector<std::string> years = {"全部", "2014", "2013", "2012", "2011", "2010",
                                                   "2009", "2008", "2007", "2006", "2005", "2004",
                                                   "2003", "2002", "2001", "更早"};
    return years;
}

const std::vector<std::string>& sortChoices() {
    static const std::vector<std::string> sorts = {kSortUpdated, kSortHot, kSortGrade};
    return sorts;
}

// The reference stays valid for the whole run. Movies are handled by the default case, so a new
// content class would get the movie rules until it has a case of its own.
const ChannelRules& rulesFor(ContentClass cls) {
    switch (cls) {
        case ContentClass::Series: return kSeries;
        case ContentClass::Animation: return kAnimation;
        case ContentClass::Variety: return kVariety;
        case ContentClass::Live: return kLive;
        default: return kMovie;
    }
}

// Exact and case-sensitive: "teleplay" finds the series rules, "Teleplay" gives nullptr.
const ChannelRules* rulesForList(const std::string& listName) {
    for (const ChannelRules* r : {&kMovie, &kSeries, &kAnimation, &kVariety, &kLive})
        if (r->listName == listName) return r;
    return nullptr;
}

// The conditions that are set must all hold, but within genres one hit is enough: a title with 剧情
// and 警匪 belongs to 动作猛片 through 警匪. A rule with nothing set accepts every title.
bool matchesMenu(const Title& t, const MenuRule& rule) {
    if (!rule.group.empty() && t.group != rule.group) return false;
    if (!rule.regions.empty() && !contains(rule.regions, t.region)) return false;
    if (rule.minYear != 0 && t.year < rule.minYear) return false;
    if (!rule.genres.empty()) {
        bool any = false;
        for (const auto& g : t.genres) any = any || contains(rule.genres, g);
        if (!any) return false;
    }
    return true;
}

// Looks at all of a title's genres, so a title with two of them shows up under either.
bool matchesType(const Title& t, const std::string& type) { return isAny(type) || contains(t.genres, type); }

bool matchesRegion(const Title& t, const std::string& region) { return isAny(region) || t.region == region; }

bool matchesYear(const Title& t, const std::string& year) {
    if (isAny(year)) return true;
    // Takes over where the listed years end: 2001 has its own choice, so 2000 is the latest year
    // that counts as earlier.
    if (year == kEarlier) return t.year < 2001;
    // Only the four-digit years the overlay offers; anything else matches nothing.
    if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos) return false;
    // Only four digits can get here, so atoi meets no sign, space or overflow.
    return t.year == std::atoi(year.c_str());
}

}  // namespace catalog
