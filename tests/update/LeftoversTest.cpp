#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "update/PatchFolder.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).generic_string());
    return names;
}

// What updates killed at their various moments leave: the folder a patch was being made
// in, the outgoing folder of a swap without the exchange, the downloaded file. All of it
// goes; a patch folder caught between the two renames of such a swap comes back; the
// store, the pictures and anything else the data folder holds stay.
TEST(UpdateLeftovers, WhatKilledUpdatesLeftGoesAndAPatchFolderMovedAsideComesBack) {
    const fs::path data = testing_support::temporaryDir(testing_support::currentTestName());
    const fs::path down = data / "Ovra_Download";
    write(data / "1.0/version", "1.0.3\n");
    write(data / ".1.0.staging/version", "1.0.4\n");
    write(data / ".1.0.staging/Common/big.bin", std::string(1000, 'x'));
    write(data / ".1.0.old/version", "1.0.2\n"); // the exchange ran: the old copy is spare
    write(data / ".2.1.old/version", "2.1.1\n"); // caught between two renames: 2.1 is missing
    write(data / ".0.staging/x", "12345");      // a patch of an earlier main version
    write(down / "updatetmp", std::string(200, 'p'));
    write(down / "DianYing_1.jpg", "a picture");
    write(data / "Ovra.db", "the store");
    write(data / ".profile", "not an update's");
    write(data / ".staging", "no folder name in it");

    const UpdateLeftovers left = removeUpdateLeftovers(data.string() + "/", (down / "updatetmp").string());

    EXPECT_EQ(std::set<std::string>(left.removed.begin(), left.removed.end()),
              (std::set<std::string>{".1.0.staging", ".1.0.old", ".0.staging", "Ovra_Download/updatetmp"}));
    EXPECT_EQ(left.bytes, 6u + 1000 + 6 + 5 + 200);
    EXPECT_EQ(left.restored, std::vector<std::string>{"2.1"});
    EXPECT_EQ(namesIn(data), (std::set<std::string>{"1.0", "1.0/version", "2.1", "2.1/version", "Ovra_Download",
                                                    "Ovra_Download/DianYing_1.jpg", "Ovra.db", ".profile",
                                                    ".staging"}));
    std::string restored;
    std::getline(std::ifstream(data / "2.1/version"), restored);
    EXPECT_EQ(restored, "2.1.1");

    const UpdateLeftovers again = removeUpdateLeftovers(data.string(), (down / "updatetmp").string());
    EXPECT_TRUE(again.removed.empty());
    EXPECT_TRUE(again.restored.empty());
}

} // namespace
