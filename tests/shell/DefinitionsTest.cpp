/*
 * Pins the command table CMD and its lookups. Ids are 1-based positions, so the row at index 0 has
 * ID 1, and the last valid ID is 19. Lookup by number gives a pointer that is null outside that
 * range, while lookup by Command gives the row itself. Moving or inserting a row shifts the ids
 * after it and fails these tests.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/Definitions.h"

TEST(Definitions, EveryCommandIdIsItsPositionAndLooksUpBothWays) {
    for (std::size_t i = 0; i < CMD.size(); ++i) {
        EXPECT_EQ(CMD[i].ID, static_cast<int>(i) + 1);
        // Comparing addresses proves that the lookup returns the table's own row, not an equal
        // one.
        EXPECT_EQ(cmdRow(CMD[i].ID), &CMD[i]);
    }
    EXPECT_EQ(cmdRow(0), nullptr);
    EXPECT_EQ(cmdRow(20), nullptr);
    EXPECT_EQ(cmdRow(-1), nullptr);
    // Only the recommendation command has a fixed address.
    EXPECT_EQ(cmdIni(*cmdRow(1), "http://host:1"), "http://host:1/api/android/recommend/index");
    for (int id = 2; id <= 19; ++id) EXPECT_EQ(cmdIni(*cmdRow(id), "http://host:1"), "") << id;
    // Plain-picture targets are exactly the background and photo commands.
    std::set<int> plain;
    // A row with no CTL is what counts as a plain-picture target.
    for (const auto& row : CMD)
        if (!row.CTL) plain.insert(row.ID);
    EXPECT_EQ(plain, (std::set<int>{2, 4, 8, 15, 19}));
    EXPECT_EQ(cmdRow(10)->DB, cmdRow(18)->DB);
}

// Each command by name is the row whose picture prefix it is named after.
TEST(Definitions, EachNamedCommandIsItsRow) {
    // Listed in table order, because the index below serves as the position in both lists.
    const std::pair<Command, const char*> named[] = {
        {Command::TuiJian, "TuiJian_"},       {Command::DianYingBG, "DianYingBG_"}, {Command::SubJect, "SubJect_"},
        {Command::DianShiJuBG, "DianShiJuBG_"}, {Command::YanYuan, "YanYuan_"},     {Command::XiangXi, "XiangXi_"},
        {Command::ZongYi, "ZongYi_"},         {Command::SubJectBG, "SubJectBG_"},   {Command::ZhiBo, "ZhiBo_"},
        {Command::GeRen, "GeRen_"},           {Command::DongMan, "DongMan_"},       {Command::DianYing, "DianYing_"},
        {Command::DianShiJu, "DianShiJu_"},   {Command::XiangGuan, "XiangGuan_"},   {Command::XiangGuanBG, "XiangGuanBG_"},
        {Command::Find, "Find_"},             {Command::BoFang, "BoFang_"},         {Command::GeRenTotal, "GeRen_"},
        {Command::GeRenBG, "GeRenBG_"}};
    // A row added without a name stops the test here, before the loop pairs the lists by index.
    ASSERT_EQ(std::size(named), CMD.size());
    for (std::size_t i = 0; i < std::size(named); ++i) {
        const auto [command, prefix] = named[i];
        EXPECT_EQ(commandNumber(command), static_cast<int>(i) + 1) << prefix;
        // The prefix alone could not tell GeRen from GeRenTotal, rows 10 and 18, which share
        // "GeRen_"; the address can.
        EXPECT_EQ(&cmdRow(command), &CMD[i]) << prefix;
        EXPECT_EQ(cmdRow(command).DB, prefix);
    }
}
