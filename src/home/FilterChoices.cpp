/*
 * Supplies the texts of the filter overlay, picked by channel class. The spans returned view
 * constant arrays of static lifetime, so callers may keep them. Types differ by class, regions
 * have one list for movies and one shared by the other three channels, and years and sorts ignore
 * the class.
 */
#include "home/FilterChoices.h"

#include <array>

#include "shell/Definitions.h"

namespace {

constexpr std::array<std::string_view, 11> kMovieRegions{"全部", "香港", "大陆", "美国", "韩国", "台湾",
                                                         "法国", "英国", "泰国", "印度", "其它"};
constexpr std::array<std::string_view, 8> kOtherRegions{"全部", "香港", "大陆", "美国",
                                                        "韩国", "台湾", "日本", "其它"};

// The sizes are written out: removing an entry without lowering the count leaves an empty text at
// the end, which FilterView would place as a blank tile.
constexpr std::array<std::string_view, 32> kMovieTypes{
    "全部", "爱情", "动作", "战争", "喜剧", "科幻", "恐怖", "警匪", "犯罪", "剧情", "灾难",
    "武侠", "动画", "惊悚", "悬疑", "魔幻", "伦理", "谍战", "青春", "文艺", "家庭", "儿童",
    "奇幻", "历史", "冒险", "纪录", "戏曲", "音乐", "歌舞", "传记", "运动", "其它"};
constexpr std::array<std::string_view, 34> kSeriesTypes{
    "全部", "古装", "武侠", "警匪", "军事", "战争", "神话", "喜剧", "年代", "恐怖", "科幻", "军旅",
    "悬疑", "惊悚", "魔幻", "动作", "剧情", "谍战", "历史", "儿童", "农村", "情景", "伦理",
    "真人秀", "传记", "动画", "都市", "刑侦", "家庭", "搞笑", "偶像", "言情", "时装", "网络剧"};
constexpr std::array<std::string_view, 36> kAnimationTypes{
    "全部", "热血", "格斗", "经典", "恋爱", "美少女", "魔幻", "校园", "搞笑", "治愈", "百合", "耽美",
    "日常", "悬疑", "益智", "儿童", "体育", "LOL", "神魔", "机战", "科幻", "真人", "青春", "魔法",
    "神话", "冒险", "运动", "竞技", "童话", "亲子", "教育", "励志", "剧情", "社会", "历史", "战争"};
constexpr std::array<std::string_view, 29> kVarietyTypes{
    "全部", "脱口秀", "情感", "真人秀", "选秀", "科教", "美食", "旅游", "汽车", "颁奖典礼",
    "游戏竞技", "交友", "歌舞", "娱乐节目", "养生", "访谈", "纪实", "搞笑", "时尚", "晚会",
    "理财", "演唱会", "曲艺", "益智", "音乐", "舞蹈", "体育娱乐", "游戏", "生活"};

constexpr std::array<std::string_view, 16> kYears{"全部", "2014", "2013", "2012", "2011", "2010",
                                                  "2009", "2008", "2007", "2006", "2005", "2004",
                                                  "2003", "2002", "2001", "更早"};
// FilterView gives its clear tile the number after the last sort, 4 with these three, and compares
// it with kClearCtlId, so a change in length has to keep the two equal.
constexpr std::array<std::string_view, 3> kSorts{"按更新时间排序", "按热门排序", "按评分排序"};

} // namespace

FilterChoices filterChoicesFor(int classType) {
    switch (classType) {
    case enCtlClass_DY: return {kMovieTypes, kMovieRegions};
    case enCtlClass_DSJ: return {kSeriesTypes, kOtherRegions};
    case enCtlClass_DM: return {kAnimationTypes, kOtherRegions};
    case enCtlClass_ZY: return {kVarietyTypes, kOtherRegions};
    // FilterView::InitContext() takes an empty type list as the sign that the class has no filter.
    default: return {};
    }
}

std::span<const std::string_view> filterYears() { return kYears; }

std::span<const std::string_view> filterSorts() { return kSorts; }
