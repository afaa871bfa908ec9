#pragma once

#include <array>
#include <string>
#include <string_view>

// The portal's shared constants: the toolkit's enumerations and limits, the command table
// that ties each kind of request to its picture prefix and picture target, and the ids of
// the home scene's pages and frames. They never change at run time.

// Frame types.
inline constexpr int enFrameType_Free = 0;
inline constexpr int enFrameType_SingleLine = 1;
inline constexpr int enFrameType_Normal = 2;
inline constexpr int enFrameType_Script = 3;
inline constexpr int enFrameType_Title = 4;

// Control types.
inline constexpr int enCtlType_Img = 0;
inline constexpr int enCtlType_Tex = 1;
inline constexpr int enCtlType_Normal = 2;
inline constexpr int enCtlType_Free = 3;
inline constexpr int enCtlType_Film = 4;
inline constexpr int enCtlType_TV = 5;
inline constexpr int enCtlType_Info = 6;
inline constexpr int enCtlType_TuiJian = 7;
inline constexpr int enCtlType_Title = 8;
inline constexpr int enCtlType_FilmBtn = 9;
inline constexpr int enCtlType_Menu = 10;
inline constexpr int enCtlType_Filter = 11;

// Frames move the focus only onto these; Img and Tex are decoration.
constexpr bool isFocusableCtlType(int type) { return type != enCtlType_Img && type != enCtlType_Tex; }

// Control classes: what a tile opens.
inline constexpr int enCtlClass_NULL = 0;
inline constexpr int enCtlClass_DY = 1;
inline constexpr int enCtlClass_DSJ = 2;
inline constexpr int enCtlClass_DM = 3;
inline constexpr int enCtlClass_ZY = 4;
inline constexpr int enCtlClass_ZB = 5;
inline constexpr int enCtlClass_ZT = 6;

// Control kinds: the badge on a tile.
inline constexpr int enCtlKind_NULL = 0;
inline constexpr int enCtlKind_ZuanTi = 1;
inline constexpr int enCtlKind_New = 2;

// Limits and special values.
inline constexpr int Max_CroIndex = 32;
inline constexpr int SP_LOGO = 101;
inline constexpr int NULL_ID = -9999;
inline constexpr int FixationLength = 20;

// One row of the command table. `INI` is the fixed address path for the one command that
// has one; the full address is the content service's base address followed by it.
struct CmdRow {
    int ID;
    std::string_view DB;
    bool CTL;
    std::string_view INI;
};

inline constexpr std::array<CmdRow, 19> CMD{{
    {1, "TuiJian_", true, "/api/android/recommend/index"},
    {2, "DianYingBG_", false, ""},
    {3, "SubJect_", true, ""},
    {4, "DianShiJuBG_", false, ""},
    {5, "YanYuan_", true, ""},
    {6, "XiangXi_", true, ""},
    {7, "ZongYi_", true, ""},
    {8, "SubJectBG_", false, ""},
    {9, "ZhiBo_", true, ""},
    {10, "GeRen_", true, ""},
    {11, "DongMan_", true, ""},
    {12, "DianYing_", true, ""},
    {13, "DianShiJu_", true, ""},
    {14, "XiangGuan_", true, ""},
    {15, "XiangGuanBG_", false, ""},
    {16, "Find_", true, ""},
    {17, "BoFang_", true, ""},
    {18, "GeRen_", true, ""},
    {19, "GeRenBG_", false, ""},
}};

// The command row with this id, or null for an id outside the table.
constexpr const CmdRow* cmdRow(int id) {
    return id >= 1 && id <= static_cast<int>(CMD.size()) ? &CMD[static_cast<std::size_t>(id - 1)] : nullptr;
}

// The commands by name, each with its number in the table: what a request or a picture is
// asked for. The names are the rows' picture prefixes; 18, which shares its prefix with
// 10, is the personal page's episode-count check.
enum class Command : int {
    TuiJian = 1,      // the recommendation page
    DianYingBG = 2,   // movie details and their poster; an actor's like
    SubJect = 3,      // a topic and its tiles
    DianShiJuBG = 4,  // series details and their poster
    YanYuan = 5,      // a title's actors
    XiangXi = 6,      // an actor's details
    ZongYi = 7,       // the variety list
    SubJectBG = 8,    // a topic's background picture
    ZhiBo = 9,        // the live channel list
    GeRen = 10,       // no use
    DongMan = 11,     // the animation list
    DianYing = 12,    // the movie list
    DianShiJu = 13,   // the series list
    XiangGuan = 14,   // the pictures of an actor's works
    XiangGuanBG = 15, // an actor's photo
    Find = 16,        // search results
    BoFang = 17,      // the play request of a movie or an episode
    GeRenTotal = 18,  // the personal page's episode-count check and its tiles
    GeRenBG = 19,     // the user profile and its picture
};

constexpr int commandNumber(Command command) { return static_cast<int>(command); }
// Every command has its row.
constexpr const CmdRow& cmdRow(Command command) { return CMD[static_cast<std::size_t>(commandNumber(command) - 1)]; }
static_assert(commandNumber(Command::GeRenBG) == static_cast<int>(CMD.size()));

// The fixed address of a command, or empty for commands whose callers build the address.
inline std::string cmdIni(const CmdRow& row, const std::string& requestHead) {
    return row.INI.empty() ? std::string() : requestHead + std::string(row.INI);
}

// Home scene: rows of the frame layout table, frame ids.
inline constexpr int INI_TITLE_ID = 1;
inline constexpr int INI_TUI_JIAN_ID = 2;
inline constexpr int FRAME_TITLE_ID = 1;
inline constexpr int FRAME_TUI_JIAN_ID = 101;
inline constexpr int FRAME_DIANYING_MENU = 201;
inline constexpr int FRAME_DIANYING_VIEW = 202;
inline constexpr int FRAME_DIANSHIJU_MENU = 301;
inline constexpr int FRAME_DIANSHIJU_VIEW = 302;
inline constexpr int FRAME_DIANSHIJU_SHAIXUAN = 303;
inline constexpr int FRAME_ZHIBUO_MENU = 401;
inline constexpr int FRAME_ZHIBUO_VIEW = 402;
inline constexpr int FRAME_DONGMAN_MENU = 501;
inline constexpr int FRAME_DONGMAN_VIEW = 502;
inline constexpr int FRAME_ZHONGYI_MENU = 601;
inline constexpr int FRAME_ZHONGYI_VIEW = 602;
inline constexpr int FRAME_GE_REN_SHAIXUAN = 701;
inline constexpr int FRAME_GE_REN_MENU = 702;
inline constexpr int FRAME_GE_REN_CENTER = 703;
inline constexpr int FRAME_SHE_ZHI_ID = 801;

// Page ids: each is the id of the page's tile in the title bar.
inline constexpr int TUI_JIAN_ID = 1;
inline constexpr int DIAN_YING_ID = 3;
inline constexpr int DIAN_SHI_JU_ID = 5;
inline constexpr int ZHI_BO_ID = 7;
inline constexpr int DONG_MAN_ID = 9;
inline constexpr int ZONG_YI_ID = 11;
inline constexpr int GE_REN_ID = 13;
inline constexpr int SHE_ZHI_ID = 15;
inline constexpr int CHA_ZHAO_ID = 16;
