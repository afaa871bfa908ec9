/*
 * Holds the fixed Chinese vocabulary for invented titles, channels, people and plots. Each
 * function builds its list on the first call in a function-local static and returns a reference to
 * it, so the list is initialised once, even with several threads, and the reference stays good
 * until the program ends. Entries are told apart by position alone, so inserting or reordering
 * words changes what a given index yields. Where words carry initials, there is one letter per
 * character, and joined words can simply join their initials.
 */
#include "catalog/Words.h"

namespace catalog {

// Forty first halves, each of two characters. Initials are not unique: 烈火 and 蓝海 are both "LH", 秘境
// and 梦境 both "MJ", so they cannot serve as a key.
const std::vector<Word>& titlePrefixes() {
    static const std::vector<Word> w = {
        {"星河", "XH"}, {"风云", "FY"}, {"青春", "QC"}, {"烈火", "LH"}, {"长安", "CA"}, {"江湖", "JH"},
        {"天涯", "TY"}, {"明月", "MY"}, {"归途", "GT"}, {"暗夜", "AY"}, {"蓝海", "LH"}, {"北城", "BC"},
        {"南山", "NS"}, {"雪域", "XY"}, {"极光", "JG"}, {"破晓", "PX"}, {"逆风", "NF"}, {"追光", "ZG"},
        {"远方", "YF"}, {"秘境", "MJ"}, {"幻影", "HY"}, {"铁血", "TX"}, {"云端", "YD"}, {"山河", "SH"},
        {"都市", "DS"}, {"深蓝", "SL"}, {"夏日", "XR"}, {"初心", "CX"}, {"疾风", "JF"}, {"孤城", "GC"},
        {"春风", "CF"}, {"秋水", "QS"}, {"金色", "JS"}, {"白夜", "BY"}, {"黎明", "LM"}, {"时光", "SG"},
        {"梦境", "MJ"}, {"无声", "WS"}, {"寻龙", "XL"}, {"飞鸟", "FN"}};
    return w;
}

// Thirty second halves; with the forty prefixes they allow 1200 pairs, for example 星河 and 传说 as
// 星河传说 with "XHCS". Initials repeat here too, as "SD" for 速递 and 时代.
const std::vector<Word>& dramaSuffixes() {
    static const std::vector<Word> w = {
        {"之恋", "ZL"}, {"传说", "CS"}, {"行动", "XD"}, {"往事", "WS"}, {"少年", "SN"}, {"奇缘", "QY"},
        {"密码", "MM"}, {"风暴", "FB"}, {"归来", "GL"}, {"守望", "SW"}, {"迷城", "MC"}, {"战记", "ZJ"},
        {"之歌", "ZG"}, {"故事", "GS"}, {"谜案", "MA"}, {"猎手", "LS"}, {"日记", "RJ"}, {"之旅", "ZL"},
        {"英雄", "YX"}, {"天空", "TK"}, {"告白", "GB"}, {"追踪", "ZZ"}, {"边境", "BJ"}, {"速递", "SD"},
        {"时代", "SD"}, {"人生", "RS"}, {"约定", "YD"}, {"来信", "LX"}, {"之门", "ZM"}, {"花园", "HY"}};
    return w;
}

// Ten words, so 400 pairs with the prefixes.
const std::vector<Word>& animationSuffixes() {
    static const std::vector<Word> w = {{"小队", "XD"}, {"冒险", "MX"}, {"学园", "XY"}, {"精灵", "JL"},
                                        {"物语", "WY"}, {"勇者", "YZ"}, {"宝贝", "BB"}, {"侠客", "XK"},
                                        {"萌宠", "MC"}, {"机甲", "JJ"}};
    return w;
}

// Twelve words, so 480 pairs with the prefixes.
const std::vector<Word>& varietySuffixes() {
    static const std::vector<Word> w = {{"大会", "DH"}, {"之夜", "ZY"}, {"挑战", "TZ"}, {"派对", "PD"},
                                        {"有约", "YY"}, {"来了", "LL"}, {"剧场", "JC"}, {"星期", "XQ"},
                                        {"秀场", "XC"}, {"课堂", "KT"}, {"厨房", "CF"}, {"旅行", "LX"}};
    return w;
}

// Six groups with forty channels between them, in a fixed order. A group has a name only, while a
// channel also has initials, one letter for each of its four characters; 自选三台 and 自选四台 share
// "ZXST".
const std::vector<ChannelGroup>& liveChannelGroups() {
    static const std::vector<ChannelGroup> g = {
        {"央视频道",
         {{"华夏综合", "HXZH"}, {"华夏新闻", "HXXW"}, {"华夏财经", "HXCJ"}, {"华夏科教", "HXKJ"},
          {"华夏戏曲", "HXXQ"}, {"华夏少儿", "HXSE"}, {"华夏纪录", "HXJL"}}},
        {"地方卫视",
         {{"东海卫视", "DHWS"}, {"西岭卫视", "XLWS"}, {"南湖卫视", "NHWS"}, {"北原卫视", "BYWS"},
          {"青川卫视", "QCWS"}, {"云岭卫视", "YLWS"}, {"海陵卫视", "HLWS"}}},
        {"游戏综合",
         {{"电竞天地", "DJTD"}, {"游戏竞技", "YXJJ"}, {"棋牌乐园", "QPLY"}, {"游戏人生", "YXRS"},
          {"掌上游戏", "ZSYX"}, {"极客频道", "JKPD"}}},
        {"体育竞技",
         {{"体育高清", "TYGQ"}, {"足球天地", "ZQTD"}, {"篮球时空", "LQSK"}, {"网球频道", "WQPD"},
          {"搏击风云", "BJFY"}, {"赛车时代", "SCSD"}, {"户外运动", "HWYD"}}},
        {"影视娱乐",
         {{"光影剧场", "GYJC"}, {"经典影院", "JDYY"}, {"华语剧场", "HYJC"}, {"欢乐喜剧", "HLXJ"},
          {"动作影院", "DZYY"}, {"家庭影院", "JTYY"}, {"娱乐前线", "YLQX"}}},
        {"自定义频道",
         {{"自选一台", "ZXYT"}, {"自选二台", "ZXET"}, {"自选三台", "ZXST"}, {"自选四台", "ZXST"},
          {"自选五台", "ZXWT"}, {"自选六台", "ZXLT"}}}};
    return g;
}

// Single characters, twenty of them; with the sixteen given names they allow 320 full names.
const std::vector<std::string>& surnames() {
    static const std::vector<std::string> s = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                               "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
    return s;
}

const std::vector<std::string>& givenNames() {
    static const std::vector<std::string> g = {"子涵", "一鸣", "思远", "雨桐", "浩然", "梦琪", "俊杰", "若曦",
                                               "晓峰", "欣怡", "天佑", "嘉怡", "明轩", "诗雨", "文博", "静怡"};
    return g;
}

// The four plot lists hold ten pieces each, which allows 10000 combinations. Each piece is four
// characters long.
const std::vector<std::string>& plotPlaces() {
    static const std::vector<std::string> p = {"海边小镇", "繁华都市", "边陲古城", "遥远星球", "深山村落",
                                               "港口码头", "大学校园", "古老王朝", "荒漠绿洲", "雪山脚下"};
    return p;
}

const std::vector<std::string>& plotPeople() {
    static const std::vector<std::string> p = {"年轻警探", "落魄画家", "退役拳手", "天才少女", "乡村教师",
                                               "流浪歌手", "神秘旅人", "见习医生", "少年剑客", "普通职员"};
    return p;
}

// Each begins with 一 and a measure word, so it reads as "a ..." inside a sentence without further
// wording.
const std::vector<std::string>& plotEvents() {
    static const std::vector<std::string> p = {"一场意外", "一封旧信", "一次冒险", "一桩悬案", "一场比赛",
                                               "一段重逢", "一次远行", "一场风暴", "一份遗产", "一个约定"};
    return p;
}

// Verb phrases, unlike the noun phrases of the other three lists, so a sentence can end on them.
const std::vector<std::string>& plotOutcomes() {
    static const std::vector<std::string> p = {"找回初心", "收获友情", "揭开真相", "战胜自我", "重拾梦想",
                                               "守护家人", "改变命运", "学会放手", "赢得尊重", "走向远方"};
    return p;
}

}  // namespace catalog
