#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PictureFiles.h"

using namespace picgen;
using namespace picgen::testing;

TEST(ShippedPictures, EveryPictureOfTheTableIsBuiltAtItsSize) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(std::string(p.path));
        SurfacePtr s = loadBuilt(std::string(p.path));
        ASSERT_NE(s, nullptr) << "not built";
        EXPECT_EQ(s->w, p.width);
        EXPECT_EQ(s->h, p.height);
    }
}

TEST(ShippedPictures, TablePathsAreUniqueAndStayInTheResourceFolders) {
    std::set<std::string_view> seen;
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(std::string(p.path));
        EXPECT_TRUE(seen.insert(p.path).second) << "listed twice";
        EXPECT_TRUE(p.path.starts_with("Common/") || p.path.starts_with("loading/"));
        EXPECT_TRUE(p.path.ends_with(".png"));
        EXPECT_EQ(p.path.find(".."), std::string_view::npos);
    }
}

// Sizes the screens depend on: where a screen sizes or places something by the picture's
// own size, or lays pictures next to each other at a fixed pitch.
TEST(ShippedPictures, PicturesThatScreensPlaceByTheirSizeHaveThatSize) {
    struct Case {
        const char* path;
        int w, h;
    };
    const Case cases[] = {
        {"loading/loading_01.png", 214, 214},          {"loading/loading_09.png", 214, 214},
        {"loading/loading_010.png", 214, 214},         {"loading/loading_012.png", 214, 214},
        {"Common/Option_Btn_1_1.png", 197, 86},        {"Common/Option_Btn_1_8.png", 197, 86},
        {"Common/MainTitle_Item_Sel.png", 197, 86},    {"Common/MainTitle_Item_Line.png", 3, 30},
        {"Common/find.png", 43, 48},                   {"Common/Option/bofang_1.png", 330, 150},
        {"Common/Option/xiangqing_2.png", 330, 150},   {"Common/Option/ding_1.png", 206, 100},
        {"Common/Option/record_2.png", 300, 150},      {"Common/MainFrameBK.png", 1920, 1080},
        {"Common/Img_FilterBK.png", 1920, 1080},       {"Common/ImgSelect_Film.png", 266, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SurfacePtr s = loadBuilt(c.path);
        ASSERT_NE(s, nullptr) << "not built";
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
    }
}

// Names that the screens build from rules rather than spell out: numbered keypad images,
// the twelve loading frames (no zero padding after "0"), and the two looks of every button
// stem, which get "_1.png" and "_2.png" appended.
TEST(ShippedPictures, NamesBuiltByTheScreensExist) {
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) names.push_back("loading/loading_0" + std::to_string(i) + ".png");
    for (int n = 1; n <= 12; ++n) names.push_back("Common/Search/keyboard_1_" + std::to_string(n) + ".png");
    for (int n = 1; n <= 14; ++n) names.push_back("Common/Search/keyboard_2_" + std::to_string(n) + ".png");
    for (int n = 2; n <= 9; ++n) names.push_back("Common/Search/keyboard_3_" + std::to_string(n) + ".png");
    for (int n = 1; n <= 5; ++n) names.push_back("Common/Search/keyboard_4_" + std::to_string(n) + ".png");
    for (const char* stem : {"Common/Option/xiangqing", "Common/Option/yanyuan", "Common/Option/bofang",
                             "Common/Option/shoucang", "Common/Option/dingyue", "Common/Option/ding",
                             "Common/Option/record", "Common/Update/quxiao", "Common/Update/queding"}) {
        names.push_back(std::string(stem) + "_1.png");
        names.push_back(std::string(stem) + "_2.png");
    }
    for (const std::string& name : names) EXPECT_NE(loadBuilt(name), nullptr) << name << " not built";
}
