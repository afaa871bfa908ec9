/*
 * Holds the built-in topic: a list of eighteen titles, and the first five of them again as placed
 * tile records. They are offered as SubJectInfo and VideoInfo; the actor scenes take the name of
 * their tile row from SubJectInfo.
 */
#include "detail/ini_SubJect.h"

#include <array>

#include "shell/Definitions.h"

namespace {

constexpr std::string_view kPicture = "Common/ImgReady.png";

// The size is spelled out: a nineteenth row needs it raised to compile.
constexpr std::array<SubJectItem, 18> kItems{{
    {"一座小城里的四季往事", "8.6", 1, kPicture, "城南旧事", "剧情 · 1983"},
    {"少年与大海的约定", "8.1", 2, kPicture, "海边的约定", "剧情 · 2009"},
    {"一场跨越千里的寻亲之旅", "7.9", 3, kPicture, "千里寻亲", "家庭 · 2011"},
    {"深夜食堂里的人情冷暖", "8.3", 4, kPicture, "深夜食堂", "生活 · 2012"},
    {"老街坊的热闹日子", "7.6", 5, kPicture, "胡同人家", "喜剧 · 2008"},
    {"雪山脚下的支教故事", "8.0", 6, kPicture, "雪山课堂", "剧情 · 2013"},
    {"三代人守护一家老店", "7.8", 7, kPicture, "百年老店", "家庭 · 2010"},
    {"草原上的赛马少年", "7.5", 8, kPicture, "草原之子", "冒险 · 2007"},
    {"江南水乡的一段姻缘", "8.2", 9, kPicture, "烟雨江南", "爱情 · 2006"},
    {"小镇邮差的最后一年", "8.4", 10, kPicture, "最后的邮差", "剧情 · 2012"},
    {"一支乡村乐队的梦想", "7.7", 11, kPicture, "田野乐队", "音乐 · 2014"},
    {"祖孙二人的环岛旅行", "8.0", 12, kPicture, "环岛之夏", "家庭 · 2013"},
    {"古城修复师的匠心", "8.5", 13, kPicture, "匠心", "纪录 · 2014"},
    {"大山里走出的足球队", "7.9", 14, kPicture, "山里的球队", "运动 · 2011"},
    {"一家人的春节团圆饭", "7.4", 15, kPicture, "团圆饭", "喜剧 · 2009"},
    {"守灯塔的父女俩", "8.1", 16, kPicture, "灯塔", "剧情 · 2010"},
    {"戏班子走南闯北的岁月", "8.3", 17, kPicture, "戏班春秋", "剧情 · 2005"},
    {"一条老街的烟火气", "7.8", 18, kPicture, "老街烟火", "生活 · 2014"},
}};

constexpr int TV = enCtlType_TV;

// The first items as tiles of the topic row: 350 wide, side by side.
constexpr std::array<ItemRecord, 5> kVideoInfo{{
    {1, TV, 0, 0, 0, 350, 500, kPicture, "城南旧事", "剧情 · 1983", "8.6", 1, 1, 1, 1},
    {2, TV, 0, 350, 0, 350, 500, kPicture, "海边的约定", "剧情 · 2009", "8.1", 1, 2, 1, 1},
    {3, TV, 0, 700, 0, 350, 500, kPicture, "千里寻亲", "家庭 · 2011", "7.9", 1, 3, 1, 1},
    {4, TV, 0, 1050, 0, 350, 500, kPicture, "深夜食堂", "生活 · 2012", "8.3", 1, 4, 1, 1},
    {5, TV, 0, 1400, 0, 350, 500, kPicture, "胡同人家", "喜剧 · 2008", "7.6", 1, 5, 1, 1},
}};

} // namespace

const SubJectRecord SubJectInfo{0, "Common/MainFrameBK.png", "精选专题", kItems};
// These five records repeat the names, remarks and grades of the first five kItems by hand, so a
// change to one belongs in both. Each tile starts where the one before ends: the fourth at 3 * 350
// = 1050, and the fifth ends at 1400 + 350 = 1750.
const ItemTable VideoInfo{kVideoInfo};
