#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CatalogPortal.h"
#include "RunningPortal.h"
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
    portal.engine().log.setStderr(false);
    portal.engine().log.startCapture();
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
    for (const auto& line : portal.engine().log.captured())
        EXPECT_EQ(line.find("missing picture"), std::string::npos) << line;
}

// Two portals on one data folder would write one store and one picture folder at once:
// the second stops at once and says why, before it writes anything, whether it runs in
// the same program or is a program of its own. Once the first has gone, the folder is free.
TEST(DataFolder, ASecondPortalOnTheSameFolderSaysItIsInUseAndStops) {
    testing_support::CatalogService catalogue;
    Options options = testing_support::headlessPortalOptions(catalogue.server->baseUrl());
    const std::string dir = options.dataDir;
    const std::string script = testing_support::temporaryDir(testing_support::currentTestName() + "-script") + "/quit";
    std::ofstream(script) << "wait 3.1\nidle\nquit\n";
    const std::vector<std::string> args = {"--headless", "--virtual-time", "--service", catalogue.server->baseUrl(),
                                           "--data", dir, "--res", testing_support::resourceDir(), "--script", script};
    const std::string inUse = "data folder " + dir + "/ is in use by another portal (process " +
                              std::to_string(::getpid()) + "): this one stops";
    {
        auto first = std::make_unique<Portal>(options);
        first->engine().log.setStderr(false);
        first->start();
        first->runFor(3.05);
        first->runUntilIdle();
        ASSERT_EQ(first->dump()["scene"], "HomeScene");

        Portal second(options);
        second.engine().log.setStderr(false);
        second.engine().log.startCapture();
        EXPECT_FALSE(second.start());
        EXPECT_TRUE(second.ended());
        EXPECT_TRUE(second.engine().log.contains(inUse));
        EXPECT_FALSE(second.store().isOpen());
        EXPECT_EQ(second.dump()["scene"], nullptr) << "no scene runs";

        RunningPortal program(args);
        EXPECT_EQ(program.lineWith("is in use"), inUse);
        EXPECT_EQ(program.exitStatus(), 1);

        // The first goes on as before: a page that fetches and keeps its reply.
        first->pressKey(engine::Key::Right);
        first->runUntilIdle();
        EXPECT_EQ(first->modules().homeScene.clientName, "DianYing");
        EXPECT_FALSE(first->modules().homeScene_DY.GetViewFrame()->GetChildList().empty());
    }
    RunningPortal program(args);
    EXPECT_EQ(program.exitStatus(), 0);
    for (const auto& line : program.lines()) EXPECT_EQ(line.find("in use"), std::string::npos) << line;
}
