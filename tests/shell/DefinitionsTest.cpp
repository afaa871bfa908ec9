#include <gtest/gtest.h>

#include <set>

#include "shell/Definitions.h"

TEST(Definitions, EveryCommandIdIsItsPositionAndLooksUpBothWays) {
    for (std::size_t i = 0; i < CMD.size(); ++i) {
        EXPECT_EQ(CMD[i].ID, static_cast<int>(i) + 1);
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
    for (const auto& row : CMD)
        if (!row.CTL) plain.insert(row.ID);
    EXPECT_EQ(plain, (std::set<int>{2, 4, 8, 15, 19}));
    EXPECT_EQ(cmdRow(10)->DB, cmdRow(18)->DB);
}
