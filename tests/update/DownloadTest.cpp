/*
 * Runs the update download end to end against local servers and checks what is left on disk, on
 * screen and in the log. A test sets up an offer, lays down any earlier patch, calls check() to
 * learn of the offer and presses Enter to accept it. Assertions follow directly, so they rely on
 * the download being over when press() returns. Failures share one set of expectations: a notice,
 * no leftover file and an unchanged patch folder. The later tests replace the catalog service with
 * hand-written replies that announce no size, a huge one, or never end.
 */
#include "UpdateBox.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "ChildProcess.h"

#include "CannedServer.h"
#include "catalog/SigningKey.h"
#include "catalog/UpdatePackage.h"
#include "service/Query.h"

namespace {

using catalog::UpdateFault;
using engine::Key;
namespace fs = std::filesystem;

// A patch folder as earlier patches left it.
void earlierPatch(UpdateBox& box) {
    // An older version and two files the new patch does not bring, so a test can tell merging from
    // replacing and notice a folder that was touched.
    box.setLocalVersion("1.0.1\n");
    box.putInPatchFolder("Common/earlier.png", "from patch 1.0.1");
    box.putInPatchFolder("Scripts/kept.txt", "kept");
}

TEST(UpdateDownload, APatchIsCheckedAndSwappedIntoThePatchFolderAndStartUpGoesOn) {
    CatalogUpdateBox box(CatalogUpdateBox::offering("1.0.3"));
    earlierPatch(box);
    box.check();
    box.press(Key::Enter);

    EXPECT_TRUE(box.logged("download:***100.00%"));
    EXPECT_FLOAT_EQ(box.progress(), 100);
    EXPECT_FALSE(box.dialogShown());
    EXPECT_EQ(box.finished, 1);
    EXPECT_FALSE(box.update.info);
    EXPECT_FALSE(box.downloadFileLeft());
    const auto files = box.patchFiles();
    EXPECT_EQ(files.at("version"), "1.0.3\n");
    // The swap has to carry over earlier files that the new patch lacks, while the version file is
    // replaced.
    EXPECT_EQ(files.at("Common/earlier.png"), "from patch 1.0.1");
    EXPECT_EQ(files.at("Scripts/kept.txt"), "kept");
    ASSERT_TRUE(files.count("Common/Logo.png"));
    // The lookup must now resolve to the copy in the patch folder, which shows that the new
    // picture is in use and not merely stored.
    EXPECT_EQ(box.engine.files.fullPathForFilename("Common/Logo.png"), box.patchFolder + "Common/Logo.png");
    EXPECT_EQ(box.update.localVersion(), "1.0.3");
    // No entry with "staging" in its name may remain in the writable folder once the swap is done.
    for (const auto& e : fs::directory_iterator(box.paths.WritablePath))
        EXPECT_EQ(e.path().filename().string().find("staging"), std::string::npos) << e.path();
}

TEST(UpdateDownload, AZipPatchIsUnpackedToo) {
    auto options = CatalogUpdateBox::offering("1.0.3");
    options.offer.zipPatch = true;
    CatalogUpdateBox box(options);
    box.check();
    box.press(Key::Enter);
    EXPECT_EQ(box.finished, 1);
    EXPECT_EQ(box.patchFiles().at("version"), "1.0.3\n");
}

// A download whose file cannot be used: the network notice, the file gone, the patch
// folder as it was and, for an update that may be declined, start-up going on.
void expectRefused(UpdateBox& box, const std::map<std::string, std::string>& before, const std::string& logStart) {
    EXPECT_TRUE(box.showsText(service::kNetworkNotice));
    EXPECT_FALSE(box.downloadFileLeft());
    EXPECT_EQ(box.patchFiles(), before);
    EXPECT_EQ(box.finished, 1);
    EXPECT_FALSE(box.dialogShown());
    bool logged = false;
    for (const auto& line : box.log()) logged = logged || line.rfind(logStart, 0) == 0;
    EXPECT_TRUE(logged) << logStart;
}

TEST(UpdateDownload, AFileWithoutAValidSignatureIsAFailedDownload) {
    for (UpdateFault fault : {UpdateFault::Tampered, UpdateFault::Unsigned}) {
        SCOPED_TRACE(static_cast<int>(fault));
        CatalogUpdateBox box(CatalogUpdateBox::offering("1.0.3", false, fault));
        earlierPatch(box);
        const auto before = box.patchFiles();
        box.check();
        box.press(Key::Enter);
        expectRefused(box, before, "update: refused: ");
    }
    // Signed with another key than the box's.
    testing_support::CatalogService other(CatalogUpdateBox::offering("1.0.3"));
    // The box talks to the other service but holds the public key of a newly made pair, so a
    // correctly signed file still fails. No earlier patch is laid down here, hence the empty map
    // expected below.
    UpdateBox box(other.server->baseUrl(), catalog::SigningKey::fresh().publicKeyHex());
    box.check();
    box.press(Key::Enter);
    expectRefused(box, {}, "update: refused: the signature does not match the file");
}

TEST(UpdateDownload, HostilePatchesAreRefusedAndThePatchFolderStaysAsItWas) {
    // The path lies outside the test's own folders and may exist already, so its presence counts
    // against the patch only if it was absent at the start.
    const bool tmpHadEscaped = fs::exists("/tmp/escaped");
    const UpdateFault faults[] = {UpdateFault::DotDot,   UpdateFault::Absolute,    UpdateFault::Symlink,
                                  UpdateFault::Hardlink, UpdateFault::Device,      UpdateFault::ManyEntries,
                                  UpdateFault::HugeEntry, UpdateFault::Truncated};
    for (UpdateFault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        CatalogUpdateBox box(CatalogUpdateBox::offering("1.0.3", false, fault));
        earlierPatch(box);
        const auto before = box.patchFiles();
        // The patch folder comparison alone would miss files written next to it, so the whole data
        // folder is recorded as well.
        const auto dataBefore = box.filesBelow(box.dataDir());
        box.check();
        box.press(Key::Enter);
        // This prefix differs from the one for a bad signature, so a patch turned away for its
        // signature would not pass here.
        expectRefused(box, before, "update: patch refused: ");
        auto dataAfter = box.filesBelow(box.dataDir());
        EXPECT_EQ(dataAfter, dataBefore) << "nothing written beside the patch folder";
        EXPECT_FALSE(fs::exists(catalog::kAbsoluteFaultTarget));
        EXPECT_FALSE(fs::exists(fs::path(box.dataDir()) / "escaped"));
        EXPECT_TRUE(tmpHadEscaped || !fs::exists("/tmp/escaped"));
    }
}

TEST(UpdateDownload, AFailedDownloadThatMayBeDeclinedGoesOnAndAForcedOneOffersOKAgain) {
    {
        auto options = CatalogUpdateBox::offering("1.0.3");
        catalog::Fault dropped;
        dropped.pattern = "/update/*";
        dropped.drop = true;
        options.faults = {dropped};
        CatalogUpdateBox box(options);
        earlierPatch(box);
        const auto before = box.patchFiles();
        box.check();
        box.press(Key::Enter);
        expectRefused(box, before, "update: download failed: ");
    }
    // The second argument makes this offer a forced one, which is why a failure must not let
    // start-up go on.
    auto options = CatalogUpdateBox::offering("1.1.0", true);
    catalog::Fault once;
    once.pattern = "/update/*";
    once.status = 503;
    // The fault applies to one request: the first download gets 503 and the second, after OK is
    // pressed again, is served.
    once.times = 1;
    options.faults = {once};
    CatalogUpdateBox box(options, "/bin/true");
    box.check();
    box.press(Key::Enter);
    EXPECT_TRUE(box.logged("update: download failed: status 503"));
    EXPECT_TRUE(box.showsText(service::kNetworkNotice));
    EXPECT_FALSE(box.downloadFileLeft());
    EXPECT_EQ(box.finished, 0);
    // The whole set is compared, so a progress bar still on screen would fail this as surely as a
    // missing button.
    EXPECT_EQ(box.sprites(), (std::set<std::string>{"Common/Box.png", "Common/Update/BG.png",
                                                    "Common/Update/queding_2.png", "Common/Update/queding_1.png"}))
        << "OK again under the notice, and the bar out of its way";

    box.press(Key::Enter);
    // One entry for each of the two presses, which shows that the second Enter reached the button
    // again.
    EXPECT_EQ(box.countLogged("确定"), 2);
    EXPECT_TRUE(box.logged("update: package 1.1.0 handed to the installer"));
    // Even a successful hand-over leaves start-up waiting, unlike a patch, which finishes it.
    EXPECT_EQ(box.finished, 0);
    // Waits for the installer before the box goes out of scope.
    box.update.installer().wait();
}

// The content service as the update download meets it at its worst: no size announced,
// or one larger than any disk.
struct OddDownloads : ::testing::Test {
    void SetUp() override {
        files.on("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            // A chunked reply carries no Content-Length, so the client cannot work out a
            // percentage. The provider is called repeatedly with the bytes sent so far as its
            // offset.
            res.set_chunked_content_provider("application/gzip", [this](size_t offset, httplib::DataSink& sink) {
                if (offset >= patch.size()) {
                    sink.done();
                    // The end is signalled by done(); returning false would abort the reply
                    // instead.
                    return true;
                }
                // The last piece is cut to what remains: 10000 bytes would go out as 4096, 4096
                // and 1808.
                const size_t n = std::min<size_t>(4096, patch.size() - offset);
                sink.write(patch.data() + offset, n);
                return true;
            });
        });
        files.on("/enormous", [](const httplib::Request&, httplib::Response& res) {
            // Announces 2^50 = 1125899906842624 bytes, the number the refusal test looks for in
            // the log. Nothing of that size is stored, as one block is sent repeatedly.
            res.set_content_provider(size_t{1} << 50, "application/gzip",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         static const std::string block(64 * 1024, '\0');
                                         return sink.write(block.data(), block.size());
                                     });
        });
    }
    // Must be called before check(). The signature covers `patch` whatever the path serves, so it
    // fits the body of /chunked but not that of /enormous, where the refusal is expected on size.
    void offer(const std::string& path) {
        files.reply("/api/android/system/version",
                    nlohmann::json{{"version", "1.0.3"}, {"updatetext", "新版本"}, {"url", files.url(path)},
                                   {"signature", key.signHex(patch)}}
                        .dump());
    }

    CannedServer files;
    catalog::SigningKey key = catalog::SigningKey::fresh();
    std::string patch = catalog::makePatchArchive("1.0.3", {{"Common/filler.bin", std::string(256 * 1024, 'x')}});
};

TEST_F(OddDownloads, ProgressWithoutATotalMovesNoBarUntilTheDownloadEnds) {
    offer("/chunked");
    UpdateBox box(files.base(), key.publicKeyHex());
    box.check();
    box.press(Key::Enter);
    // Without a total there is no percentage to log, so not one progress line may appear, yet the
    // bar must stand at 100 afterwards.
    for (const auto& line : box.log()) EXPECT_NE(line.rfind("download:***", 0), 0u) << line;
    EXPECT_FLOAT_EQ(box.progress(), 100);
    EXPECT_EQ(box.finished, 1);
    EXPECT_EQ(box.patchFiles().at("version"), "1.0.3\n");
}

TEST_F(OddDownloads, ADownloadLargerThanTheFreeSpaceIsRefused) {
    offer("/enormous");
    UpdateBox box(files.base(), key.publicKeyHex());
    box.check();
    box.press(Key::Enter);
    bool refused = false;
    for (const auto& line : box.log())
        refused = refused || line.rfind("update: download refused: 1125899906842624 bytes", 0) == 0;
    EXPECT_TRUE(refused);
    EXPECT_TRUE(box.showsText(service::kNetworkNotice));
    EXPECT_FALSE(box.downloadFileLeft());
    EXPECT_EQ(box.finished, 1);
}

// An update whose reply never ends and announces no size, on a download folder of 96 MiB
// of its own (a tmpfs in a mount namespace of this child process alone): the download is
// stopped while the margin for the store and the pictures is still free, its partial file
// goes, the failure notice shows and start-up goes on, as after any failed download.
TEST(EndlessDownload, IsStoppedBeforeItFillsTheDiskAndStartUpGoesOn) {
    // The child reports through a string because failed expectations there would not reach the
    // parent's test results. Empty means success, a "skip: " prefix means the setup was not
    // possible, and other text lists what went wrong.
    const std::string report = testing_support::inChildProcess([]() -> std::string {
        // Unsharing comes before the server and the box exist, since threads started later inherit
        // the new namespace. Making every mount private keeps the tmpfs from spreading back to the
        // host.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("skip: no mount namespace of its own here: ") + std::strerror(errno);
        CannedServer files;
        // This archive is only signed, to make the offer complete; the endless reply sends other
        // bytes.
        const std::string patch = catalog::makePatchArchive("1.0.3", {});
        files.on("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/gzip", [](size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'z');
                // The write fails once the client hangs up, and returning that result ends the
                // reply.
                return sink.write(block.data(), block.size());
            });
        });
        const catalog::SigningKey key = catalog::SigningKey::fresh();
        files.reply("/api/android/system/version",
                    nlohmann::json{{"version", "1.0.3"}, {"updatetext", "新版本"}, {"url", files.url("/endless")},
                                   {"signature", key.signHex(patch)}}
                        .dump());
        UpdateBox box(files.base(), key.publicKeyHex());
        // The box must exist first, as it supplies the folder's path, and the mount must precede
        // check() so that the download lands on the small disk.
        if (::mount("tmpfs", box.paths.DownPath.c_str(), "tmpfs", 0, "size=96m") != 0)
            return std::string("skip: cannot mount a tmpfs here: ") + std::strerror(errno);
        box.check();
        box.press(Key::Enter);
        std::string wrong;
        bool stopped = false;
        for (const auto& line : box.log()) {
            stopped = stopped || line.rfind("update: download stopped after ", 0) == 0;
            // A write error would mean the disk ran full before the download was stopped, so it
            // counts as a failure even if the stop is logged too.
            if (line.find("cannot write") != std::string::npos) wrong += "the disk filled up: " + line + "; ";
        }
        if (!stopped) wrong += "not stopped; ";
        if (!box.showsText(service::kNetworkNotice)) wrong += "no notice; ";
        if (box.finished != 1) wrong += "start-up did not go on; ";
        for (const auto& e : fs::directory_iterator(box.paths.DownPath))
            wrong += e.path().filename().string() + " is left; ";
        const auto space = fs::space(box.paths.DownPath);
        // Allows 1 MiB for the file system's own use: of 96 MiB, at least 95 must be available
        // again. This also catches space still held by a deleted file that is open.
        if (space.available + (1 << 20) < space.capacity) wrong += "the download folder is not empty again; ";
        ::umount(box.paths.DownPath.c_str());
        return wrong;
    });
    // A machine that forbids the mounts skips the test with the reason, less the six-character
    // prefix.
    if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "");
}

} // namespace
