/*
 * Holds the fixed layout as constant arrays private to this file and publishes each through a
 * table object. The tables are spans: they point at the arrays and copy nothing, so a row added to
 * an array shows up in its table by itself. Code that builds the screens walks these rows in
 * order.
 */
#include "toolkit/LayoutTables.h"

#include <array>

#include "shell/Definitions.h"

namespace {

// Rows are picked by position, INI_TITLE_ID - 1 being the first, so their order must match the INI
// constants.
constexpr std::array<FrameRecord, 2> kFrames{{
    {1, "标题", 4, 50, 890, 1920, 100, 1, 1, 1, 9, 0, 0, 0, "ini_titleItem"},
    {2, "推荐页", 0, 0, 0, 1920, 1080, 2, 1, 1, 1, 0, 0, 0, "tuijian"},
}};

constexpr int T = enCtlType_Title;
constexpr int I = enCtlType_Img;
constexpr std::string_view kLine = "Common/MainTitle_Item_Line.png";

// Row order is not screen order: id 13 stands leftmost at 0 with VerIndex 1, and id 1 follows at
// 197 with VerIndex 2. Ids have gaps, so a position cannot be worked out from an id. Separators
// are Img controls, which take no focus, and have 0 for all grid values.
constexpr std::array<ItemRecord, 14> kTitleItems{{
    {1, T, 0, 197, 0, 197, 86, "Common/Option_Btn_1_1.png", "推荐", "", "", 1, 2, 1, 1},
    {2, I, 0, 197, 30, 3, 30, kLine, "分割线", "", "", 0, 0, 0, 0},
    {3, T, 0, 394, 0, 197, 86, "Common/Option_Btn_1_2.png", "电影", "", "", 1, 3, 1, 1},
    {4, I, 0, 394, 30, 3, 30, kLine, "分割线", "", "", 0, 0, 0, 0},
    {5, T, 0, 591, 0, 197, 86, "Common/Option_Btn_1_3.png", "电视剧", "", "", 1, 4, 1, 1},
    {6, I, 0, 591, 30, 3, 30, kLine, "分割线", "", "", 0, 0, 0, 0},
    {8, I, 0, 788, 30, 3, 30, kLine, "分割线", "", "", 0, 0, 0, 0},
    {9, T, 0, 788, 0, 197, 86, "Common/Option_Btn_1_5.png", "动漫", "", "", 1, 5, 1, 1},
    {10, I, 0, 985, 30, 3, 30, kLine, "分割线", "", "", 0, 0, 0, 0},
    {11, T, 0, 985, 0, 197, 86, "Common/Option_Btn_1_6.png", "综艺", "", "", 1, 6, 1, 1},
    {12, I, 0, 1182, 30, 3, 30, kLine, "分割线", "", "", 0, 0, 0, 0},
    {13, T, 0, 0, 0, 197, 86, "Common/Option_Btn_1_7.png", "个人", "", "", 1, 1, 1, 1},
    {15, T, 0, 1182, 0, 197, 86, "Common/Option_Btn_1_8.png", "设置", "", "", 1, 7, 1, 1},
    {16, T, 0, 1700, 20, 43, 48, "Common/find.png", "查找", "", "", 1, 8, 1, 1},
}};

constexpr int B = enCtlType_FilmBtn;

constexpr std::array<ItemRecord, 2> kDYTopItems{{
    {1, B, 0, 0, 0, 330, 150, "Common/Option/xiangqing", "详情", "", "", 1, 1, 1, 1},
    {2, B, 0, 320, 0, 330, 150, "Common/Option/yanyuan", "演员", "", "", 1, 2, 1, 1},
}};

constexpr std::array<ItemRecord, 3> kDYBottomItems{{
    {1, B, 0, 0, 0, 330, 150, "Common/Option/bofang", "播放", "", "", 1, 1, 1, 1},
    {2, B, 0, 320, 0, 330, 150, "Common/Option/shoucang", "收藏", "", "", 1, 2, 1, 1},
    {3, B, 0, 640, 0, 330, 150, "Common/Option/dingyue", "订阅", "", "", 1, 3, 1, 1},
}};

constexpr std::array<ItemRecord, 2> kDYTopDetailsItems{{
    {1, B, 0, 0, 0, 206, 100, "Common/Option/shoucang", "收藏", "", "", 1, 1, 1, 1},
    {2, B, 0, 220, 0, 206, 100, "Common/Option/ding", "顶", "", "", 1, 2, 1, 1},
}};

// CroIndex counts downwards while top counts upwards: the entry at 300 has row 2, the one at 40
// row 4.
constexpr std::array<ItemRecord, 3> kDYPersonageItems{{
    {1, B, 0, 55, 300, 300, 150, "Common/Option/record", "历史记录", "", "", 2, 1, 1, 1},
    {2, B, 0, 55, 170, 300, 150, "Common/Option/shoucang", "收藏", "", "", 3, 1, 1, 1},
    {3, B, 0, 55, 40, 300, 150, "Common/Option/dingyue", "订阅", "", "", 4, 1, 1, 1},
}};

} // namespace

// Namespace-level constants are local to their file by default; the extern declarations in the
// header make these visible elsewhere.
const FrameTable ini_frame{kFrames};
const ItemTable ini_titleItem{kTitleItems};
const ItemTable ini_DYTopItem{kDYTopItems};
const ItemTable ini_DYbottomItem{kDYBottomItems};
const ItemTable ini_DYTopDetailsItem{kDYTopDetailsItems};
const ItemTable ini_DYPersonageItem{kDYPersonageItems};
