/*
 * Follows a picture look-up from getResPath to its delivery, against a small local HTTP server
 * with prepared replies. A look-up either returns a path that can be used at once, or returns
 * nothing and, for a fetchable address with a valid index, starts a download whose result reaches
 * the target later. box.settle() lets that work finish, so checks on files, entries and receivers
 * come after it. The tests compare the file in the download folder, the store entry under the
 * address's hash, what the receiver was given and how often the server was asked. These are shared
 * within a test, so earlier look-ups decide what later ones find.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CannedServer.h"
#include "ServiceBox.h"
#include "platform/StringHash.h"
#include "service/Request.h"
#include "shell/Definitions.h"

namespace {

// A body that starts as a JPEG picture does, padded to `size` bytes.
std::string jpegLike(std::size_t size) {
    // The length is passed explicitly and the rest is filler: jpegLike(5000) is these 4 bytes and
    // 4996 times 'j'. That is enough to be kept as a download, but there is no image data behind
    // it to draw.
    std::string body("\xff\xd8\xff\xe0", 4);
    body.resize(size, 'j');
    return body;
}

// Reads in binary so that picture bytes compare exactly. A file that cannot be opened gives an
// empty string, so a comparison with the expected bytes fails instead of throwing.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A picture the renderer can decode, as a service would send it.
std::string shippedPng() { return fileText(testing_support::resourceDir() + "/Common/ImgReadyLogo.png"); }

// Fixture that owns the server, the storage and the service objects. GoogleTest builds a new one
// for each test, so hit counts, log lines and store entries start afresh.
class ImageDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.prepareStorage();
        server.reply("/img/poster.jpg", png, "image/png");
    }
    // The command and the index together name the file: DianYing with "7" becomes DianYing_7.jpg.
    // Without a target the picture is still fetched and mapped, but nobody is told.
    std::optional<std::string> getResPath(const std::string& address, Command cmd, const std::string& index,
                                          DownloadTarget target = {}) {
        return box.request.getResPath(address, cmd, index, std::move(target));
    }
    std::string downPath(const std::string& name) const { return box.paths.DownPath + name; }
    // Entries are keyed by the hash of the whole address, so a different query string makes a
    // different entry. No value means there is no entry, which is not the same as an entry holding
    // an empty string.
    std::optional<std::string> mapped(const std::string& address) {
        return box.store.get(platform::hashText(address));
    }
    // A plain picture with its placeholder logo, as the detail scenes make it.
    std::shared_ptr<engine::Sprite> placeholderPicture() {
        auto picture = engine::Sprite::create(box.engine.textures, "Common/ImgReady.png");
        picture->addChild(engine::Sprite::create(box.engine.textures, "Common/ImgReadyLogo.png"), 0, SP_LOGO);
        // The scene shares ownership of the picture from here on, so dropping the returned pointer
        // alone does not make it go away.
        box.engine.director.runningScene()->addChild(picture);
        return picture;
    }

    std::string png = shippedPng();
    CannedServer server;
    // Must stay below the server, because members are built in order of declaration and this one
    // needs the server's address. It is also destroyed first, while the server still exists.
    ServiceBox box{server.base()};
};

TEST_F(ImageDownloadTest, LocalAndUnfetchableAddressesComeBackWithoutADownload) {
    struct Case {
        std::string address;
        std::optional<std::string> result;
    } cases[] = {
        {"", std::nullopt},
        {"Common/ImgReady.png", "Common/ImgReady.png"},
        {"/data/Ovra_Download/DianYing_3.jpg", "/data/Ovra_Download/DianYing_3.jpg"},
        {"HTTP://127.0.0.1/img/poster.jpg", "HTTP://127.0.0.1/img/poster.jpg"},
        {"ftp://127.0.0.1/img/poster.jpg", "ftp://127.0.0.1/img/poster.jpg"},
    };
    // Only the empty address gives no result. The others come back unchanged, including the one
    // with HTTP in capitals, which is not taken as something to fetch.
    for (const auto& c : cases) EXPECT_EQ(getResPath(c.address, Command::DianYing, "3"), c.result) << c.address;
    box.settle();
    EXPECT_TRUE(server.seen().empty());
    EXPECT_TRUE(std::filesystem::is_empty(box.paths.DownPath));
}

TEST_F(ImageDownloadTest, ControlGetsTheFileAndTheNextLookupIsLocal) {
    auto control = std::make_shared<RecordingControl>();
    const std::string address = server.url("/img/poster.jpg");
    const std::string file = downPath("DianYing_7.jpg");

    // No value here means that the download has been started; the control hears of the file only
    // during settle().
    EXPECT_EQ(getResPath(address, Command::DianYing, "7", control), std::nullopt);
    box.settle();
    EXPECT_EQ(control->pictures, std::vector<std::string>{file});
    EXPECT_EQ(fileText(file), png);
    EXPECT_EQ(mapped(address), file);
    EXPECT_TRUE(box.logged(file + "下载成功"));
    EXPECT_TRUE(server.seen().back().params.empty()) << "no mac parameter on pictures";

    EXPECT_EQ(getResPath(address, Command::DianYing, "7", control), file);
    box.settle();
    EXPECT_EQ(server.hits("/img/poster.jpg"), 1);
    EXPECT_EQ(control->pictures.size(), 1u) << "a local path is the caller's to use";

    // The file went away: the picture is fetched again into the same place.
    std::filesystem::remove(file);
    // The store entry has not been touched, so the missing file alone must turn the look-up back
    // into a download.
    EXPECT_EQ(getResPath(address, Command::DianYing, "7", control), std::nullopt);
    box.settle();
    EXPECT_EQ(server.hits("/img/poster.jpg"), 2);
    EXPECT_EQ(control->pictures, (std::vector<std::string>{file, file}));
    EXPECT_EQ(fileText(file), png);
}

TEST_F(ImageDownloadTest, PlainPictureHidesItsLogoAndShowsTheFile) {
    auto picture = placeholderPicture();
    const std::string address = server.url("/img/poster.jpg");
    EXPECT_EQ(getResPath(address, Command::GeRenBG, "5", picture), std::nullopt);
    // The logo stays while the download is pending and is hidden only when the picture has
    // arrived.
    EXPECT_TRUE(picture->childByTag(SP_LOGO)->isVisible());
    box.settle();
    EXPECT_FALSE(picture->childByTag(SP_LOGO)->isVisible());
    EXPECT_EQ(picture->imageName(), downPath("GeRenBG_5.jpg"));
    // The served bytes are the shipped PNG although the file name ends in .jpg, so the texture has
    // to load whatever the extension says.
    EXPECT_TRUE(picture->hasTexture());
}

TEST_F(ImageDownloadTest, HttpsAddressIsFetchedLikeHttp) {
    // The loopback service speaks plain HTTP, so the TLS handshake fails: what matters is
    // that a download was tried rather than the address being taken as a local path.
    auto control = std::make_shared<RecordingControl>();
    // Same port as the HTTP server, so something does accept the connection and the failure comes
    // from the handshake.
    const std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/img/poster.jpg";
    EXPECT_EQ(getResPath(address, Command::DianYing, "8", control), std::nullopt);
    box.settle();
    EXPECT_TRUE(box.logged("HTTPDownload failed !!!"));
    EXPECT_TRUE(control->pictures.empty());
    EXPECT_FALSE(std::filesystem::exists(downPath("DianYing_8.jpg")));
}

TEST_F(ImageDownloadTest, FailedDownloadsLeaveNoFileNoEntryAndThePlaceholder) {
    server.on("/img/missing.jpg", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    const std::string pngBytes = png;
    server.on("/img/cut.jpg", [pngBytes](const httplib::Request&, httplib::Response& res) {
        // Announces twice the picture's size, sends half of the picture and then returns false to
        // break off. The client gets a quarter of the promised length and must treat it as a
        // failure, although the status was fine.
        res.set_content_provider(pngBytes.size() * 2, "image/png", [pngBytes](size_t, size_t, httplib::DataSink& sink) {
            sink.write(pngBytes.data(), pngBytes.size() / 2);
            return false;
        });
    });
    for (const std::string path : {"/img/missing.jpg", "/img/cut.jpg"}) {
        auto picture = placeholderPicture();
        const std::string address = server.url(path);
        EXPECT_EQ(getResPath(address, Command::DianYingBG, "11", picture), std::nullopt);
        box.settle();
        EXPECT_FALSE(std::filesystem::exists(downPath("DianYingBG_11.jpg"))) << path;
        // An empty folder says more than the missing final name above: a partly written file under
        // a temporary name would show up here too.
        EXPECT_TRUE(std::filesystem::is_empty(box.paths.DownPath)) << "no temporary left behind: " << path;
        EXPECT_FALSE(mapped(address).has_value()) << path;
        EXPECT_TRUE(picture->childByTag(SP_LOGO)->isVisible()) << path;
        EXPECT_EQ(picture->imageName(), "Common/ImgReady.png") << path;
    }
    // One fixed line for each failed address. The count is taken before the extra look-up below,
    // which fails as well.
    EXPECT_EQ(box.countLogged("HTTPDownload failed !!!"), 2);

    // The next lookup tries again.
    getResPath(server.url("/img/missing.jpg"), Command::DianYingBG, "11");
    box.settle();
    EXPECT_EQ(server.hits("/img/missing.jpg"), 2);
}

// A 200 that is no picture (an empty body, an HTML page from a captive portal or a proxy)
// is a failed download: nothing is kept, nothing is mapped, the reason is logged beside
// the fixed line, and the next look-up asks again.
TEST_F(ImageDownloadTest, ADownloadThatIsNoPictureIsNotKept) {
    server.reply("/img/empty.jpg", "", "image/jpeg");
    server.reply("/img/page.jpg", "<html><body>Sign in to the hotel network</body></html>", "text/html");
    for (const std::string path : {"/img/empty.jpg", "/img/page.jpg"}) {
        auto control = std::make_shared<RecordingControl>();
        const std::string address = server.url(path);
        EXPECT_EQ(getResPath(address, Command::DianYing, "5", control), std::nullopt);
        box.settle();
        EXPECT_TRUE(control->pictures.empty()) << path;
        EXPECT_TRUE(std::filesystem::is_empty(box.paths.DownPath)) << path;
        EXPECT_FALSE(mapped(address).has_value()) << path;
        EXPECT_TRUE(box.logged("HTTPDownload failed: " + address + ": not a PNG or JPEG picture")) << path;
        getResPath(address, Command::DianYing, "5");
        box.settle();
        // Had the first reply been kept or mapped, the second look-up would have been answered
        // locally and the count would have stayed at 1.
        EXPECT_EQ(server.hits(path), 2) << path << ": asked again";
    }
    // Two addresses, each asked for twice, give four failures.
    EXPECT_EQ(box.countLogged("HTTPDownload failed !!!"), 4);
}

// A mapped picture that turns out not to be one — spoilt on disk, or a file the renderer
// cannot decode — is dropped with its entry and fetched again, instead of leaving the
// poster empty for good.
TEST_F(ImageDownloadTest, AMappedPictureThatCannotBeShownIsFetchedAgain) {
    const std::string address = server.url("/img/poster.jpg");
    const std::string file = downPath("DianYing_4.jpg");
    // Looks the picture up, waits, and returns the path now in the store, or an empty string if
    // there is no entry. The result of getResPath is ignored because the entry is what counts
    // here.
    auto fetch = [&] {
        getResPath(address, Command::DianYing, "4");
        box.settle();
        return mapped(address).value_or("");
    };
    ASSERT_EQ(fetch(), file);

    std::ofstream(file, std::ios::trunc) << "<html>spoilt</html>";
    // The file exists and the entry still points to it, so the look-up has to check the content as
    // well before handing out the path.
    EXPECT_EQ(getResPath(address, Command::DianYing, "4"), std::nullopt) << "no longer trusted";
    box.settle();
    EXPECT_EQ(server.hits("/img/poster.jpg"), 2);
    EXPECT_EQ(fileText(file), png);

    // Looks like a PNG, but is cut short: the renderer cannot decode it.
    std::ofstream(file, std::ios::trunc | std::ios::binary) << png.substr(0, 40);
    // Drops any texture held under this path, so that the next get() has to read the damaged file
    // from disk.
    box.engine.textures.forget(file);
    EXPECT_EQ(box.engine.textures.get(file), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The entry is emptied, not removed: a missing entry would compare unequal to "" and fail
    // here. The look-up below must therefore treat an empty value as having no picture.
    EXPECT_EQ(mapped(address), "");
    EXPECT_EQ(getResPath(address, Command::DianYing, "4"), std::nullopt);
    box.settle();
    EXPECT_EQ(server.hits("/img/poster.jpg"), 3);
    EXPECT_EQ(fileText(file), png);

    // Shipped pictures are not the cache's to drop.
    EXPECT_NE(box.engine.textures.get("Common/ImgReady.png"), nullptr);
}

TEST_F(ImageDownloadTest, TargetThatHasGoneIsSkipped) {
    const std::string address = server.url("/img/poster.jpg");
    {
        auto picture = placeholderPicture();
        auto control = std::make_shared<RecordingControl>();
        getResPath(address, Command::XiangGuanBG, "21", picture);
        // The query makes this a separate address and the command a separate file name, so there
        // are two independent downloads, one for each kind of receiver.
        getResPath(server.url("/img/poster.jpg?for=control"), Command::XiangGuan, "21", control);
        // The scene holds the picture too; without this call it would outlive the block and still
        // be there for the delivery.
        picture->removeFromParent();
    } // both receivers are gone before their pictures arrive
    box.settle();
    // The downloads finish without their receivers: the files are complete and the entry is made,
    // ready for the next look-up.
    EXPECT_EQ(fileText(downPath("XiangGuanBG_21.jpg")), png);
    EXPECT_EQ(fileText(downPath("XiangGuan_21.jpg")), png);
    EXPECT_EQ(mapped(address), downPath("XiangGuanBG_21.jpg"));
}

TEST_F(ImageDownloadTest, IndexThatIsNotDigitsMinusOrUnderscoreNeverBecomesAFileName) {
    const std::string address = server.url("/img/poster.jpg");
    // Slashes, dots, letters, spaces and an empty index are all refused before a request is made,
    // which is why the server's count stays at 0. An index goes straight into a file name, so
    // "../../etc/x" would otherwise lead out of the download folder.
    for (const std::string index : {"../../etc/x", "1/2", "abc", "", "3 4", "1.5"}) {
        auto control = std::make_shared<RecordingControl>();
        EXPECT_EQ(getResPath(address, Command::DianYing, index, control), std::nullopt) << index;
        box.settle();
        EXPECT_TRUE(control->pictures.empty()) << index;
    }
    EXPECT_EQ(server.hits("/img/poster.jpg"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(box.paths.DownPath));

    // Topic tiles and missing indexes are fine.
    for (const std::string index : {"4_17", "-1"}) {
        auto control = std::make_shared<RecordingControl>();
        // Each index gets its own address through the query. With one shared address the second
        // look-up could be answered from the first one's entry and its control would receive
        // nothing.
        getResPath(server.url("/img/poster.jpg?i=" + index), Command::SubJect, index, control);
        box.settle();
        EXPECT_EQ(control->pictures, std::vector<std::string>{downPath("SubJect_" + index + ".jpg")});
    }
}

TEST_F(ImageDownloadTest, SameFileAskedForTwiceAtOnceIsFetchedOnceOrInTurn) {
    const std::string address = server.url("/img/poster.jpg");
    auto first = std::make_shared<RecordingControl>();
    auto second = std::make_shared<RecordingControl>();
    getResPath(address, Command::DianShiJu, "2", first);
    // Asked for before settle(), while the first request is still outstanding. Address and file
    // are the same, so one download serves both controls.
    getResPath(address, Command::DianShiJu, "2", second);
    box.settle();
    EXPECT_EQ(server.hits("/img/poster.jpg"), 1) << "the second joined the first";
    EXPECT_EQ(first->pictures, std::vector<std::string>{downPath("DianShiJu_2.jpg")});
    EXPECT_EQ(second->pictures, first->pictures);

    // A different picture for the same file waits for the first and then replaces it whole.
    const std::string other = jpegLike(200000);
    server.reply("/img/a.jpg", png, "image/png");
    server.reply("/img/b.jpg", other, "image/jpeg");
    auto a = std::make_shared<RecordingControl>();
    auto b = std::make_shared<RecordingControl>();
    // Both addresses lead to DianShiJu_9.jpg. The order of the calls matters: b is asked for last,
    // so its bytes must be the ones left in the file.
    getResPath(server.url("/img/a.jpg"), Command::DianShiJu, "9", a);
    getResPath(server.url("/img/b.jpg"), Command::DianShiJu, "9", b);
    box.settle();
    EXPECT_EQ(a->pictures.size(), 1u);
    EXPECT_EQ(b->pictures.size(), 1u);
    EXPECT_EQ(fileText(downPath("DianShiJu_9.jpg")), other);
    EXPECT_EQ(mapped(server.url("/img/b.jpg")), downPath("DianShiJu_9.jpg"));
}

TEST_F(ImageDownloadTest, PictureOverwrittenByAnotherAddressIsNotHandedOutForTheFirst) {
    // Recommend tiles are named by their place in the grid: when the service moves a
    // picture from place 1 to place 3, place 1's file gets a new picture.
    const std::string other = jpegLike(5000);
    server.reply("/img/a.jpg", png, "image/png");
    server.reply("/img/b.jpg", other, "image/jpeg");
    const std::string a = server.url("/img/a.jpg");
    const std::string b = server.url("/img/b.jpg");
    auto first = std::make_shared<RecordingControl>();
    getResPath(a, Command::TuiJian, "1", first);
    box.settle();
    // This look-up puts b's bytes into TuiJian_1.jpg, the file that was recorded for a.
    getResPath(b, Command::TuiJian, "1", std::make_shared<RecordingControl>());
    box.settle();
    ASSERT_TRUE(fileText(downPath("TuiJian_1.jpg")) == other);

    auto moved = std::make_shared<RecordingControl>();
    // The file recorded for a exists and starts like a picture, so neither of those checks can
    // reveal that it now belongs to b. Returning it would show the wrong poster in place 3.
    EXPECT_EQ(getResPath(a, Command::TuiJian, "3", moved), std::nullopt) << "place 1's file no longer holds a";
    box.settle();
    EXPECT_EQ(moved->pictures, std::vector<std::string>{downPath("TuiJian_3.jpg")});
    EXPECT_TRUE(fileText(downPath("TuiJian_3.jpg")) == png);
    EXPECT_EQ(getResPath(b, Command::TuiJian, "1"), downPath("TuiJian_1.jpg"));
    EXPECT_EQ(getResPath(a, Command::TuiJian, "3"), downPath("TuiJian_3.jpg"));
    // One fetch for place 1 and one for place 3; the look-ups just above were answered locally and
    // add nothing.
    EXPECT_EQ(server.hits("/img/a.jpg"), 2);
}

TEST_F(ImageDownloadTest, TargetOfTheWrongKindForItsCommandIsNotHandedThePicture) {
    auto picture = placeholderPicture();
    auto control = std::make_shared<RecordingControl>();
    getResPath(server.url("/img/poster.jpg"), Command::DianYing, "1", picture); // 12 delivers to controls
    getResPath(server.url("/img/poster.jpg?2"), Command::GeRenBG, "1", control); // 19 to plain pictures
    // Only the delivery is skipped for a mismatched target. Both files are still downloaded and
    // kept, as the last two checks show.
    box.settle();
    EXPECT_TRUE(control->pictures.empty());
    EXPECT_EQ(picture->imageName(), "Common/ImgReady.png");
    EXPECT_TRUE(std::filesystem::exists(downPath("DianYing_1.jpg")));
    EXPECT_TRUE(std::filesystem::exists(downPath("GeRenBG_1.jpg")));
}

} // namespace
