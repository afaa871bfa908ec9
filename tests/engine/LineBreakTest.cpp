#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LineBreak.h"

using engine::breakLines;

namespace {

// Widths as a Chinese font at size 50 gives them, roughly: 50 for a Chinese character or
// mark, 25 for a Latin letter, digit, mark or space.
float measure(std::string_view s) {
    float w = 0;
    for (unsigned char c : s) {
        if (c < 0x80) w += 25;
        else if ((c & 0xC0) != 0x80) w += 50; // the first byte of a multi-byte character
    }
    return w;
}

} // namespace

TEST(LineBreak, BreaksAfterPunctuationBeforeInsideAWordAndNeverBeforeAClosingMark) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        // 14 characters fit; breaking there would split 连接.
        {"无法连接到网络，请确认网络连接是否正常", 700, {"无法连接到网络，", "请确认网络连接是否正常"}},
        {"检查更新失败，请确认网络连接是否正常", 700, {"检查更新失败，", "请确认网络连接是否正常"}},
        {"再按一次退出程序", 700, {"再按一次退出程序"}},
        // Without a mark, between any two Chinese characters.
        {"一二三四五六七八九十一二三四五六", 700, {"一二三四五六七八九十一二三四", "五六"}},
        // A mark too early in the line would leave it short: a later character break wins.
        {"好，一二三四五六七八九十一二三四五六", 700, {"好，一二三四五六七八九十一二", "三四五六"}},
        // A closing mark takes the character before it to the next line rather than start it.
        {"一二三四五六七八九十一二三四。五", 700, {"一二三四五六七八九十一二三", "四。五"}},
        // Latin words break at spaces; the space goes.
        {"the quick brown fox jumps", 250, {"the quick", "brown fox", "jumps"}},
        // Only a word wider than the line is cut.
        {"abcdefghijklmnop", 250, {"abcdefghij", "klmnop"}},
        {"第一行\n第二行", 700, {"第一行", "第二行"}},
        {"a\n\nb", 700, {"a", "", "b"}},
        {"电影 Movie 电视剧", 200, {"电影", "Movie", "电视剧"}},
        {"《流浪地球》上映", 250, {"《流浪地", "球》上映"}},
        // Never just after an opening mark.
        {"电影《流浪地球》", 150, {"电影", "《流浪", "地球》"}},
        {"", 700, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(breakLines(c.text, c.width, measure), c.lines) << c.text;
}
