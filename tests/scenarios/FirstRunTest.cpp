#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HeadlessEngine.h"
#include "RunningPortal.h"

namespace fs = std::filesystem;

// A picture folder that is not the shipped one (a typo, a folder of something else, one
// half copied) ends the program with one line that names it, before any screen runs blank.
TEST(FirstRun, APictureFolderWithoutTheShippedPicturesIsRefusedInOneLine) {
    const fs::path dir = testing_support::temporaryDir("first-run-res");
    const fs::path empty = dir / "pictures";
    const fs::path partial = dir / "half";
    fs::create_directories(empty);
    fs::create_directories(partial / "Common");
    fs::copy_file(fs::path(testing_support::resourceDir()) / "Common/logo_window.png", partial / "Common/logo_window.png");
    for (const fs::path& res : {empty, partial, dir / "missing"}) {
        SCOPED_TRACE(res.string());
        RunningPortal portal({"--headless", "--virtual-time", "--service", "http://127.0.0.1:9", "--data",
                              (dir / "data").string(), "--res", res.string()});
        EXPECT_EQ(portal.exitStatus(), 2);
        ASSERT_EQ(portal.lines().size(), 1u);
        EXPECT_NE(portal.lines()[0].find(res.string()), std::string::npos) << portal.lines()[0];
        EXPECT_NE(portal.lines()[0].find("holds no shipped pictures"), std::string::npos) << portal.lines()[0];
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "Ovra.db")) << "nothing ran";
}
