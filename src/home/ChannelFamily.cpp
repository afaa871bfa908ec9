#include "home/ChannelFamily.h"

#include <array>

#include "shell/Definitions.h"

namespace {

using Menu = std::array<std::string_view, 8>;

constexpr Menu DianYingMenu{"筛选", "全部", "动作猛片", "甜蜜爱情", "恐怖惊悚", "院线精选", "搞笑青春", "情感生活"};
constexpr Menu DianShiJuMenu{"筛选", "全部", "最新更新", "内地热播", "港台热播", "谍战风云", "热播美剧", "日韩热剧"};
constexpr Menu DongManMenu{"筛选", "全部", "热播动漫", "少儿卡通", "国产精选", "日本热播", "欧美推荐", "搞笑精品"};
constexpr Menu ZongYiMenu{"筛选", "全部", "热播综艺", "内地综艺", "日韩综艺", "港台综艺", "欧美热播", "音乐精品"};
// Six entries and no filter entry on top, unlike the menus above. At 70 per entry, six from 420
// and eight from 560 both end with the last one at 70.
constexpr std::array<std::string_view, 6> ZhiBuoMenu{"央视频道", "地方卫视", "游戏综合",
                                                     "体育竞技", "影视娱乐", "自定义频道"};

} // namespace

const ChannelFamily kMovieFamily{
    "HomeScene_DY", DIAN_YING_ID, "DianYing", DianYingMenu, 560, true,
    FRAME_DIANYING_MENU, FRAME_DIANYING_VIEW, "电影左侧按扭框架", "电影右侧详细信息框架",
    "/api/android/lists/movie", Command::DianYing, enCtlType_Film, true, enCtlClass_DY, false,
    "HomeScene_DianYing:OnEnter error!!!"};

const ChannelFamily kSeriesFamily{
    "HomeScene_DSJ", DIAN_SHI_JU_ID, "DianShiJu", DianShiJuMenu, 560, true,
    FRAME_DIANSHIJU_MENU, FRAME_DIANSHIJU_VIEW, "电视剧左侧按扭框架", "电视剧右侧详细信息框架",
    "/api/android/lists/teleplay", Command::DianShiJu, enCtlType_TV, false, enCtlClass_DSJ, true,
    "HomeScene_DianShiJuScene:OnEnter error!!!"};

const ChannelFamily kAnimationFamily{
    "HomeScene_DM", DONG_MAN_ID, "DongMan", DongManMenu, 560, true,
    FRAME_DONGMAN_MENU, FRAME_DONGMAN_VIEW, "动漫左侧按扭框架", "电影右侧详细信息框架",
    "/api/android/lists/cartoon", Command::DongMan, enCtlType_Film, false, enCtlClass_DM, true,
    "HomeScene_DM:OnEnter error!!!"};

const ChannelFamily kVarietyFamily{
    "HomeScene_ZY", ZONG_YI_ID, "ZongYi", ZongYiMenu, 560, true,
    FRAME_ZHONGYI_MENU, FRAME_ZHONGYI_VIEW, "综艺左侧按扭框架", "综艺右侧详细信息框架",
    "/api/android/lists/variety", Command::ZongYi, enCtlType_Film, false, enCtlClass_ZY, true,
    "HomeScene_ZY:OnEnter error!!!"};

const ChannelFamily kLiveFamily{
    "HomeScene_ZB", ZHI_BO_ID, "ZhiBo", ZhiBuoMenu, 420, false,
    FRAME_ZHIBUO_MENU, FRAME_ZHIBUO_VIEW, "直播左侧按扭框架", "直播右侧详细信息框架",
    "/api/android/lists/live", Command::ZhiBo, enCtlType_Film, false, enCtlClass_ZB, true,
    "HomeScene_ZB:OnEnter error!!!"};
