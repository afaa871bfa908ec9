/*
 * Drives the update dialog with key presses and reads the outcome from the visible sprites, the
 * log and the count of how often start-up was told to go on. Each test builds its own box and
 * calls check() to bring up the dialog before it sends keys. The offered version picks the path:
 * 1.0.3 leads to a patch download, 1.1.0 to a package for the installer.
 */
#include "UpdateBox.h"

namespace {

using engine::Key;

// A selected button shows its _1 picture along with its _2 picture, so OK being selected means
// both queding pictures but only quxiao_2.
const std::set<std::string> kBothButtonsOKSelected = {"Common/Update/BG.png", "Common/Update/quxiao_2.png",
                                                      "Common/Update/queding_2.png", "Common/Update/queding_1.png"};

TEST(UpdateDialog, APatchCanBeDeclinedAndStartUpGoesOnWithoutADownload) {
    CatalogUpdateBox box(CatalogUpdateBox::offering("1.0.3"));
    box.check();
    EXPECT_EQ(box.sprites(), kBothButtonsOKSelected);
    EXPECT_TRUE(box.showsText("发现新版本，是否立即更新？"));
    EXPECT_EQ(box.dialog.selID, updateLayer::kOK);

    box.press(Key::Right);
    EXPECT_EQ(box.dialog.selID, updateLayer::kCancel);
    EXPECT_TRUE(box.shows("Common/Update/quxiao_1.png"));
    EXPECT_FALSE(box.shows("Common/Update/queding_1.png"));
    box.press(Key::Left);
    box.press(Key::Right);
    // Back does not count as declining: the dialog must still be open for the Enter below to log
    // the choice.
    for (Key ignored : {Key::Up, Key::Down, Key::Back, Key::Menu}) box.press(ignored);
    EXPECT_EQ(box.dialog.selID, updateLayer::kCancel);

    box.press(Key::Enter);
    EXPECT_TRUE(box.logged("取消"));
    EXPECT_TRUE(box.sprites().empty());
    EXPECT_FALSE(box.showsText("发现新版本，是否立即更新？"));
    EXPECT_EQ(box.finished, 1);
    EXPECT_FALSE(box.update.info);
    EXPECT_EQ(box.countLogged("update: downloading " + box.server->baseUrl() + "/update/patch"), 0);
    EXPECT_TRUE(box.patchFiles().empty());

    box.press(Key::Enter);
    EXPECT_EQ(box.finished, 1) << "a confirmed dialog takes no more keys";
}

TEST(UpdateDialog, AForcedPackageShowsOnlyOKAndEnterStartsTheDownload) {
    // /bin/true stands in as the installer: it exits at once with success, so the hand-over runs
    // without installing anything.
    CatalogUpdateBox box(CatalogUpdateBox::offering("1.1.0", true), "/bin/true");
    box.check();
    const std::set<std::string> onlyOK = {"Common/Update/BG.png", "Common/Update/queding_2.png",
                                          "Common/Update/queding_1.png"};
    EXPECT_EQ(box.sprites(), onlyOK);
    for (Key arrow : {Key::Left, Key::Right, Key::Right}) box.press(arrow);
    EXPECT_EQ(box.sprites(), onlyOK);
    EXPECT_EQ(box.dialog.selID, updateLayer::kOK);

    box.press(Key::Enter);
    EXPECT_TRUE(box.logged("确定"));
    EXPECT_TRUE(box.logged("update: downloading " + box.server->baseUrl() + "/update/package"));
    EXPECT_TRUE(box.logged("update: package 1.1.0 handed to the installer"));
    EXPECT_EQ(box.finished, 0) << "the installer takes over";
    box.update.installer().wait();
}

TEST(UpdateDialog, AForcePatchCanStillBeDeclined) {
    // The force flag alone does not take Cancel away: the forced 1.1.0 package above loses it,
    // this forced 1.0.3 patch keeps it.
    CatalogUpdateBox box(CatalogUpdateBox::offering("1.0.3", true));
    box.check();
    EXPECT_EQ(box.sprites(), kBothButtonsOKSelected);
}

TEST(UpdateDialog, EnterTwiceQuicklyStartsOneDownload) {
    CatalogUpdateBox box(CatalogUpdateBox::offering("1.0.3"));
    box.check();
    // Both keys arrive before the download has moved at all.
    box.engine.director.dispatchKey(Key::Enter);
    box.engine.director.dispatchKey(Key::Enter);
    // A third start, this time past the dialog's key handling, must be absorbed as well.
    box.update.StartDown();
    box.settle();
    EXPECT_EQ(box.countLogged("确定"), 1);
    EXPECT_EQ(box.countLogged("update: downloading " + box.server->baseUrl() + "/update/patch"), 1);
    EXPECT_EQ(box.finished, 1);
}

} // namespace
