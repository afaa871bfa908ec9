#include <filesystem>

#include "CatalogPortal.h"
#include "app/Modules.h"

// A data folder named relative to where the portal starts, as a user types it: the options
// make it absolute once, so the downloaded recommend pictures are found and shown.
TEST(DataFolder, ARelativeDataFolderStillShowsTheDownloadedPictures) {
    catalog::CatalogServer server{catalog::ServerOptions{}};
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    const std::filesystem::path data = testing_support::temporaryDir(testing_support::currentTestName());
    const std::string relative = std::filesystem::relative(data).string();
    ASSERT_NE(relative.front(), '/');

    auto parsed = parseOptions({"--data", relative, "--service", server.baseUrl(), "--res",
                                testing_support::resourceDir(), "--headless", "--virtual-time",
                                "--device-id", "aa:bb:cc:dd:ee:ff"},
                               [](const std::string&) { return std::nullopt; });
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.dataDir, data.string());

    Portal portal(parsed.options);
    portal.box.engine.log.setStderr(false);
    portal.box.engine.log.startCapture();
    portal.start();
    portal.runFor(3.05);
    portal.runUntilIdle();

    const auto reply = portal.modules().homeScene_TuiJian.TuiJianTab["data"];
    ASSERT_FALSE(reply.empty());
    const auto dump = portal.dump();
    int shown = 0;
    for (const auto& s : dump["sprites"]) {
        const std::string image = s["image"];
        if (image.find("Ovra_Download/TuiJian_") == std::string::npos) continue;
        ++shown;
        EXPECT_EQ(image.rfind(data.string(), 0), 0u) << image << " is not in the data folder";
    }
    EXPECT_EQ(shown, static_cast<int>(reply.size()));
    for (const auto& line : portal.box.engine.log.captured())
        EXPECT_EQ(line.find("missing picture"), std::string::npos) << line;
}
