#include "CatalogPortal.h"
#include "OnPath.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "home/HomeScene.h"
#include "app/Modules.h"
#include "shell/Definitions.h"

using engine::Key;

namespace {

bool loggedStart(CatalogPortal& h, const std::string& start) {
    for (const auto& line : h.portal->box.engine.log.captured())
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

} // namespace

// 播放 on a demo title with a stock player, run headless: no window, no sound, a few frames
// of the catalogue's clip. The player plays it to the end and exits 0, and the portal answers
// keys while it plays and after.
TEST(RealPlayer, MpvPlaysTheCatalogueClipHeadless) {
    if (testing_support::onPath("mpv").empty()) GTEST_SKIP() << "mpv is not installed (scripts/install-deps installs it): skipped";
    CatalogPortal h;
    h.portal->box.bridge->setPlayerCommand("mpv --no-config --really-quiet --vo=null --ao=null --untimed --frames=3");
    h.startToHome();
    int movie = 0;
    for (const auto& tile : h.portal->modules().homeScene_TuiJian.TuiJianTab["data"])
        if (tile["class"] == enCtlClass_DY && movie == 0) movie = tile["id"];
    ASSERT_NE(movie, 0);
    const nlohmann::json reply = h.portal->modules().homeScene_TuiJian.TuiJianTab;
    h.portal->box.engine.director.replaceScene(
        h.portal->createHome(&reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, movie)));
    h.portal->runFor(0.05);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    ASSERT_EQ(h.sceneName(), "DianYingScene");
    h.press(Key::Down);
    h.press(Key::Enter);
    ASSERT_FALSE(loggedStart(h, "AndroidJNI: player mpv failed to start"));
    h.press(Key::Right); // while the player runs
    EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 2);

    // The player is a real process: wait for it to end, serving its requests meanwhile.
    for (int i = 0; i < 6000 && h.portal->box.bridge->poll() > 0; ++i) {
        h.portal->runFor(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    h.portal->runFor(1.0 / 60);
    EXPECT_TRUE(h.logged("AndroidJNI: player mpv exited with status 0"));
    h.press(Key::Left);
    EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 1);
    EXPECT_EQ(h.sceneName(), "DianYingScene");
}
