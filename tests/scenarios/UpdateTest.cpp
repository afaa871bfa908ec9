/*
 * Runs a complete headless portal against a demo catalogue service and checks what the version
 * check does to start-up when there is a patch, a forced package for an installer, or no check at
 * all. Each test describes the offer, builds an UpdatingPortal from it, starts the portal and
 * moves time on with runFor, then judges the result by the current scene, the pictures on screen
 * and the captured log. The options belong to the fixture and not to the portal, so a second
 * startPortal works on the same data folder and finds what the first run left there.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "CatalogService.h"
#include "PortalOptions.h"
#include "app/Modules.h"
#include "app/Portal.h"
#include "platform/AtomicFile.h"

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

catalog::ServerOptions offering(const std::string& version, bool force = false) {
    catalog::ServerOptions options;
    options.offer.version = version;
    options.offer.force = force;
    return options;
}

// A whole portal that starts with the version check, against the demo catalogue offering
// an update signed with the key the portal is given.
struct UpdatingPortal : testing_support::CatalogService {
    // The base class comes first because the options need the running server's address and public
    // key. The adjust function runs last, so a test can override anything set here, checkUpdate
    // included.
    UpdatingPortal(catalog::ServerOptions serverOptions, const std::function<void(Options&)>& adjust = {})
        : CatalogService(std::move(serverOptions)) {
        options = testing_support::headlessPortalOptions(server->baseUrl());
        options.deviceId = "aa:bb:cc:dd:ee:ff";
        options.checkUpdate = true;
        options.updateKey = server->service().updates().publicKeyHex();
        if (adjust) adjust(options);
    }

    // A portal on the data folder, started and run for `seconds`.
    void startPortal(double seconds) {
        // The old portal is destroyed before the new one is built. The assignment below would on
        // its own construct the new one first, leaving two portals on one data folder.
        portal.reset();
        portal = std::make_unique<Portal>(options);
        portal->engine().log.setStderr(false);
        // Capturing has to begin before start(), or lines logged during start-up would be missing
        // from logged() and loggedStarting().
        portal->engine().log.startCapture();
        portal->start();
        portal->runFor(seconds);
    }
    std::string sceneName() const { return portal->dump().value("scene", ""); }
    bool shows(const std::string& picture) const {
        const nlohmann::json dump = portal->dump();
        for (const auto& s : dump["sprites"])
            if (s["image"] == picture) return true;
        return false;
    }
    bool logged(const std::string& line) const { return portal->engine().log.contains(line); }
    bool loggedStarting(const std::string& start) const {
        // With a start position of 0, rfind can match only at the beginning of the line, which
        // makes this a prefix test.
        for (const auto& line : portal->engine().log.captured())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }

    Options options;
    std::unique_ptr<Portal> portal;
};

TEST(Update, APatchIsAppliedBeforeStartUpGoesOnAndFoundFirstOnTheNextStart) {
    UpdatingPortal h(offering("1.0.3"));
    h.startPortal(0.1);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    EXPECT_TRUE(h.shows("Common/Update/BG.png"));
    // Once the dialog is answered, 3.05 seconds are enough to reach HomeScene, so six seconds
    // without leaving LoadingScene show that the dialog is what holds it.
    h.portal->runFor(6);
    EXPECT_EQ(h.sceneName(), "LoadingScene") << "the dialog holds start-up";

    h.portal->pressKey(engine::Key::Enter);
    h.portal->runFor(3.05);
    h.portal->runUntilIdle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    const fs::path patchFolder = fs::path(h.options.dataDir) / "1.0";
    // The look-up uses the ordinary relative name, and the answer must be the copy under "1.0",
    // the folder where the 1.0.3 patch lands.
    const std::string logo = h.portal->engine().files.fullPathForFilename("Common/Logo.png");
    ASSERT_FALSE(logo.empty());
    EXPECT_TRUE(fs::equivalent(logo, patchFolder / "Common/Logo.png")) << logo;
    EXPECT_TRUE(h.shows("Common/Logo.png"));

    h.startPortal(3.05);
    EXPECT_TRUE(h.logged("update: local version 1.0.3"));
    EXPECT_TRUE(h.logged("update: 1.0.3 is current (the service offers 1.0.3)"));
    EXPECT_EQ(h.sceneName(), "HomeScene") << "no dialog on the next start";
    EXPECT_TRUE(fs::equivalent(h.portal->engine().files.fullPathForFilename("Common/Logo.png"),
                               patchFolder / "Common/Logo.png"));
}

TEST(Update, TheInstallerReceivesThePackageAsItsLastArgumentAndThePortalEndsForIt) {
    const fs::path folder = testing_support::temporaryDir(testing_support::currentTestName() + "-installer");
    const fs::path script = folder / "install-package";
    ASSERT_TRUE(platform::writeFileAtomically(script.string(),
                                              "#!/bin/sh\n"
                                              "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                              "for last; do :; done\n"
                                              "cp \"$last\" \"$(dirname \"$0\")/received\"\n"));
    fs::permissions(script, fs::perms::owner_all);
    UpdatingPortal h(offering("1.1.0", true), [&](Options& o) { o.installerCommand = script.string() + " --quiet"; });
    h.startPortal(0.1);
    ASSERT_TRUE(h.shows("Common/Update/queding_1.png"));
    EXPECT_FALSE(h.shows("Common/Update/quxiao_2.png"));

    h.portal->pressKey(engine::Key::Enter);
    EXPECT_TRUE(h.logged("update: package 1.1.0 handed to the installer"));
    // wait() returns once the script has ended, so both of its files are complete before they are
    // read.
    EXPECT_EQ(h.portal->modules().update.installer().wait(), 0);
    std::string received, arguments;
    ASSERT_TRUE(platform::readWholeFile((folder / "received").string(), received));
    EXPECT_EQ(received, h.server->service().updates().package().bytes);
    ASSERT_TRUE(platform::readWholeFile((folder / "arguments").string(), arguments));
    EXPECT_EQ(arguments, "--quiet\n" + h.portal->paths().DownPath + "updatetmp\n");

    h.portal->runFor(1.1);
    EXPECT_TRUE(h.loggedStarting("update: the installer has finished"));
    EXPECT_TRUE(h.portal->ended());
    EXPECT_EQ(h.sceneName(), "LoadingScene") << "start-up does not go on in this run";
}

TEST(Update, WithoutTheOptionStartUpNeverAsks) {
    // The server still offers 1.0.3, so the silence checked below comes from the option and not
    // from a lack of updates.
    UpdatingPortal h(offering("1.0.3"), [](Options& o) { o.checkUpdate = false; });
    h.startPortal(0.1);
    EXPECT_FALSE(h.shows("Common/Update/BG.png"));
    h.portal->runFor(3);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_FALSE(h.loggedStarting("update: "));
}

} // namespace
