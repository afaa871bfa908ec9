/*
 * Follows the addresses in the service's JSON replies to the pictures, clips and update archive
 * behind them, and checks the bytes that arrive. The fixture's tests share one server that offers
 * version 1.0.3, and fetch turns an absolute address from a reply into a request to it. Pictures
 * are decoded through SDL to compare their size and colour with what was asked for. Caption
 * layout, text colour and contrast are checked on PictureMaker directly, since they are hard to
 * read back from a JPEG. The media file test starts a server of its own because it needs other
 * options.
 */
#include "TestPeer.h"

#include "catalog/PictureMaker.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <fstream>
#include <set>

namespace catalog {
namespace {

using nlohmann::json;

struct Decoded {
    int w = 0, h = 0;
    uint32_t corner = 0;  // 0xRRGGBB of a pixel near the top left corner
};

// Answers nullopt when SDL cannot decode or convert the bytes. SDL_RWFromConstMem reads from the
// string without copying it, so the string has to live until the load is done; after that the
// surface holds its own pixels.
std::optional<Decoded> decodeJpeg(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return std::nullopt;
    // Whatever layout the JPEG loader chose, this gives 32 bits a pixel as 0x00RRGGBB, so that a
    // pixel can be read as one uint32_t.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(s);
    if (!rgb) return std::nullopt;
    Decoded d{rgb->w, rgb->h, 0};
    // The pitch is in bytes, so a quarter of it is a row in pixels: four rows down and four across
    // is the pixel at (4, 4). That needs a picture of at least 5 by 5 pixels. The mask drops the
    // unused top byte.
    d.corner = static_cast<const uint32_t*>(rgb->pixels)[4 * rgb->pitch / 4 + 4] & 0xffffff;
    SDL_FreeSurface(rgb);
    return d;
}

// Compares red, green and blue separately, because JPEG is lossy and colours do not come back
// exactly. 0x336699 and 0x3f6699 differ by 12 in red and still count as near; 0x406699 differs by
// 13 and does not.
bool near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff)) > 12) return false;
    return true;
}

class PicturesAndDownloads : public test::SharedServerTest {
protected:
    // Runs once before the suite's first test. The update test relies on the version set here
    // being newer than the 1.0.0 it claims to have.
    static void SetUpTestSuite() {
        ServerOptions options;
        options.offer.version = "1.0.3";
        start(options);
    }
    httplib::Result fetch(const std::string& address) {
        // Replies carry whole addresses while the client wants only a path, so the base is checked
        // and then cut off.
        const std::string base = server_->baseUrl();
        EXPECT_EQ(address.rfind(base, 0), 0u) << address << " is not served here";
        httplib::Client cli("127.0.0.1", server_->port());
        cli.set_read_timeout(30, 0);
        return cli.Get(address.substr(base.size()).c_str());
    }
};

TEST_F(PicturesAndDownloads, EveryKindOfPictureInTheRepliesIsAJpegOfTheAskedSize) {
    httplib::Client cli("127.0.0.1", server_->port());
    const Catalogue& cat = server_->catalogue();
    const std::string movie = std::to_string(cat.ofClass(ContentClass::Movie)[0]->id);
    // One address from each kind of reply, nested lists included; the movie's id is taken from the
    // catalogue instead of being fixed here.
    std::vector<std::string> addresses = {
        test::getJson(cli, "/api/android/recommend/index")["data"][1]["img"],
        test::getJson(cli, "/api/android/lists/movie?index=0")["data"][0]["VideoImg"],
        test::getJson(cli, "/api/android/info/movie?id=" + movie)["data"]["img"],
        test::getJson(cli, "/api/android/info/starList?id=" + movie)["data"][0]["img"],
        test::getJson(cli, "/api/android/info/star?id=60001")["img"],
        test::getJson(cli, "/api/android/info/star?id=60001")["data"][0]["img"],
        test::getJson(cli, "/api/android/info/subject?id=1")["data"]["SubJectImg"],
        test::getJson(cli, "/api/android/info/subject?id=1")["data"]["VideoItem"][0]["VideoImg"],
        test::getJson(cli, "/api/android/search/name?key=X&class=0&index=0")["data"][0]["VideoImg"],
        test::getJson(cli, "/api/android/user/profile")["data"]["img"],
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        int w = 0, h = 0;
        // The size asked for stands in the address itself: "/img/240x300/" gives 240 and 300,
        // which the decoded picture must match.
        ASSERT_EQ(std::sscanf(address.c_str() + address.find("/img/"), "/img/%dx%d/", &w, &h), 2);
        auto res = fetch(address);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/jpeg");
        auto d = decodeJpeg(res->body);
        ASSERT_TRUE(d) << "not a JPEG";
        EXPECT_EQ(d->w, w);
        EXPECT_EQ(d->h, h);
    }
}

TEST_F(PicturesAndDownloads, TitlesGetColoursOfTheirOwnAndTheSameBytesEachTime) {
    httplib::Client cli("127.0.0.1", server_->port());
    std::set<uint32_t> colours;
    int n = 0;
    for (const Title* t : server_->catalogue().ofClass(ContentClass::Series)) {
        if (++n > 12) break;
        auto res = cli.Get(imagePath(240, 300, "title", t->id).c_str());
        ASSERT_TRUE(res);
        auto d = decodeJpeg(res->body);
        ASSERT_TRUE(d);
        // The key must be derived from the id just as the service derives it for a title's
        // picture; the product wraps in 32-bit unsigned arithmetic.
        EXPECT_TRUE(near(d->corner, PictureMaker::colourFor(static_cast<uint32_t>(t->id) * 2654435761u)))
            << std::hex << d->corner;
        // Keeps the upper four bits of each channel, so 0xaacc32 becomes 0x0a0c03. Colours that
        // differ only slightly mostly fall together, and the set counts clearly different ones.
        colours.insert(d->corner >> 4 & 0x0f0f0f);
        auto again = cli.Get(imagePath(240, 300, "title", t->id).c_str());
        ASSERT_TRUE(again);
        // Equal bytes, not just equal colours: drawing and encoding must give the same result for
        // the same title.
        EXPECT_EQ(again->body, res->body);
    }
    EXPECT_GE(colours.size(), 10u) << "twelve titles, (nearly) twelve colours";
}

TEST_F(PicturesAndDownloads, ThePictureFontCoversChinese) {
    // Without it the captions would be empty boxes; the setup installs WenQuanYi Micro Hei.
    EXPECT_TRUE(server_->service().pictures().hasFont());
}

// White on yellow-green is about 1.8 : 1; the text takes black or white by the card's
// lightness, so every card colour and its darker band read at 4.5 : 1 or better.
TEST(PictureColours, TextReadsOnEveryCardColourAndItsBand) {
    // The two ends of the scale: black against white gives 21, a colour against itself gives 1.
    EXPECT_NEAR(PictureMaker::contrast(0xffffff, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(PictureMaker::contrast(0x336699, 0x336699), 1.0, 1e-9);
    EXPECT_LT(PictureMaker::contrast(0xffffff, 0xaacc32), 2.0) << "white on lime";
    EXPECT_EQ(PictureMaker::textColourOn(0xaacc32), 0x000000u);
    EXPECT_EQ(PictureMaker::textColourOn(0x2a1e5a), 0xffffffu);
    int dark = 0;
    for (uint32_t id = 0; id < 20000; ++id) {
        // The band halves each channel. The shift lets a channel's lowest bit slip into its
        // neighbour's top bit, and the mask clears it: 0x336699 shifts to 0x19b34c and is masked
        // to 0x19334c.
        const uint32_t card = PictureMaker::colourFor(id * 2654435761u), band = (card >> 1) & 0x7f7f7f;
        // An assertion that stops at the first bad colour, which the message then names, instead
        // of reporting up to 20000 of them.
        ASSERT_GE(PictureMaker::contrast(PictureMaker::textColourOn(card), card), 4.5) << std::hex << card;
        ASSERT_GE(PictureMaker::contrast(PictureMaker::textColourOn(band), band), 4.5) << std::hex << band;
        dark += PictureMaker::textColourOn(card) == 0;
    }
    // Without a single light card the loop would have tried only white text on the cards.
    EXPECT_GT(dark, 0) << "some cards are light enough for black text";
}

// Captions are read from the sofa: on every recommend tile, even the narrow ones, the
// caption is set at 40 pixels or more (on two lines when one would be smaller) and fits.
TEST_F(PicturesAndDownloads, RecommendCaptionsAreLargeEnoughToReadFromTheSofa) {
    httplib::Client cli("127.0.0.1", server_->port());
    const json tiles = test::getJson(cli, "/api/android/recommend/index")["data"];
    ASSERT_FALSE(tiles.empty());
    PictureMaker& maker = server_->service().pictures();
    for (const json& tile : tiles) {
        const std::string name = tile["name"], img = tile["img"];
        SCOPED_TRACE(name + " " + img);
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(img.c_str() + img.find("/img/"), "/img/%dx%d/", &w, &h), 2);
        // The layout is asked for at the size in the tile's own address, so it is judged at the
        // dimensions the portal requests.
        const auto layout = maker.layoutCaption(w, h, name);
        EXPECT_GE(layout.size, 40);
        std::string joined;
        for (const auto& line : layout.lines) joined += line;
        EXPECT_EQ(joined, name) << "nothing is lost between the lines";
        EXPECT_LE(layout.lines.size(), 2u);
    }
    // Six characters on a 200-point column: two lines of three.
    const auto narrow = maker.layoutCaption(200, 390, "热血动作合集");
    // The break falls between characters, not inside one: each of the six takes three bytes in
    // UTF-8, so the 18 bytes split at 9.
    EXPECT_EQ(narrow.lines, (std::vector<std::string>{"热血动", "作合集"}));
    EXPECT_GE(narrow.size, 48);
}

// The light card's caption is drawn dark.
TEST_F(PicturesAndDownloads, ALightCardCarriesDarkText) {
    // Searches upwards for the first key whose card takes black text. The colour test above shows
    // that such keys exist, so the search ends.
    uint32_t key = 0;
    while (PictureMaker::textColourOn(PictureMaker::colourFor(key)) != 0) ++key;
    PictureMaker& maker = server_->service().pictures();
    const std::string bytes = maker.jpeg(200, 390, "热血动作合集", "专题", key);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgb, nullptr);
    int dark = 0, white = 0;
    // Only the upper four fifths, 312 of 390 rows, are counted: the darker band below chooses its
    // own text colour and may carry white.
    for (int y = 0; y < rgb->h * 4 / 5; ++y)
        for (int x = 0; x < rgb->w; ++x) {
            const uint32_t p = static_cast<const uint32_t*>(rgb->pixels)[y * rgb->pitch / 4 + x];
            // A pixel is dark when even its brightest channel is below 70, and white when even its
            // darkest is above 230. A strongly coloured pixel is therefore neither.
            const int hi = std::max({p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff});
            const int lo = std::min({p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff});
            dark += hi < 70;
            white += lo > 230;
        }
    SDL_FreeSurface(rgb);
    EXPECT_GT(dark, 500) << "the caption is black";
    EXPECT_EQ(white, 0) << "no white text on a light card";
}

// A video file given to the service is what every clip address serves, so that the player
// can be tried on a real video; titles that are not there stay 404.
TEST(MediaFile, EveryClipAddressServesTheGivenFile) {
    const std::string file = ::testing::TempDir() + "/portal-media-file.bin";
    std::string bytes(100000, '\0');
    // The values wrap at 256 and run through every byte value, so a shifted, shortened or
    // text-converted copy would not compare equal.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the server starts.
    std::ofstream(file, std::ios::binary) << bytes;
    ServerOptions options;
    options.mediaFile = file;
    auto server = test::startServer(options);
    const Catalogue& cat = server->catalogue();
    httplib::Client cli("127.0.0.1", server->port());
    // A movie and a live channel have different addresses but must both give the file byte for
    // byte.
    for (const Title* t : {cat.ofClass(ContentClass::Movie)[0], cat.ofClass(ContentClass::Live)[0]}) {
        auto res = cli.Get(("/media/" + std::to_string(t->id) + "/1.avi").c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, bytes);
    }
    auto missing = cli.Get("/media/1/1.avi");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(PicturesAndDownloads, PlayAddressesServeAMotionJpegClip) {
    httplib::Client cli("127.0.0.1", server_->port());
    const Title* series = server_->catalogue().ofClass(ContentClass::Animation)[2];
    const json play = test::getJson(cli, "/api/android/play?id=" + std::to_string(series->id) + "&index=2");
    auto res = fetch(play["data"]["url"]);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const std::string& avi = res->body;
    ASSERT_GT(avi.size(), 1000u);
    EXPECT_EQ(avi.substr(0, 4), "RIFF");
    EXPECT_EQ(avi.substr(8, 4), "AVI ");
    uint32_t riffSize = 0, frames = 0, width = 0;
    // Copied out with memcpy because the position in the string need not be aligned for a
    // uint32_t. AVI numbers are little-endian, so these reads expect a little-endian machine. The
    // RIFF size leaves out its own 8-byte header, hence the 8 added below.
    std::memcpy(&riffSize, avi.data() + 4, 4);
    EXPECT_EQ(riffSize + 8, avi.size());
    const size_t avih = avi.find("avih");
    ASSERT_NE(avih, std::string::npos);
    // The 8 skips the chunk's name and size. In the AVI main header the number of frames is at
    // offset 16 and the width at offset 32.
    std::memcpy(&frames, avi.data() + avih + 8 + 16, 4);
    std::memcpy(&width, avi.data() + avih + 8 + 32, 4);
    EXPECT_EQ(width, 640u);
    EXPECT_GT(frames, 1u);
    // The first frame is a JPEG of the clip's size.
    const size_t frame = avi.find("00dc");
    ASSERT_NE(frame, std::string::npos);
    uint32_t frameSize = 0;
    std::memcpy(&frameSize, avi.data() + frame + 4, 4);
    // A chunk is a four-byte name, a four-byte size and then the data, so the JPEG starts 8 bytes
    // after "00dc".
    auto d = decodeJpeg(avi.substr(frame + 8, frameSize));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->w, 640);
    EXPECT_EQ(d->h, 360);
    EXPECT_NE(avi.find("idx1"), std::string::npos);
}

TEST_F(PicturesAndDownloads, TheOfferedUpdateDownloadsAndMatchesItsDigest) {
    httplib::Client cli("127.0.0.1", server_->port());
    // The client says it has 1.0.0, which is older than the 1.0.3 on offer; the reply must then
    // give the address, size and digest used below.
    const json v = test::getJson(cli, "/api/android/system/version?ver=1.0.0");
    EXPECT_EQ(v["version"], "1.0.3");
    auto res = fetch(v["url"]);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->body.size(), v["size"].get<size_t>());

    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(res->body.data()), res->body.size());
    std::string hex;
    for (unsigned char b : digest) {
        // Two digits and the terminating zero. "%02x" keeps a leading zero, so byte 0x0a becomes
        // "0a" and the text stays 64 digits long, as the comparison needs.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, v["sha256"]);

    archive* a = archive_read_new();
    // Every filter and format is enabled, so the test does not depend on how the archive is
    // packed.
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    // libarchive reads straight from the reply's body, which must stay alive until the archive is
    // freed.
    ASSERT_EQ(archive_read_open_memory(a, res->body.data(), res->body.size()), ARCHIVE_OK);
    archive_entry* e = nullptr;
    ASSERT_EQ(archive_read_next_header(a, &e), ARCHIVE_OK);
    EXPECT_STREQ(archive_entry_pathname(e), "version");
    // Filled with zeros and read one byte short, so the content is terminated whatever its length
    // and can be compared as a C string.
    char content[64] = {};
    archive_read_data(a, content, sizeof content - 1);
    EXPECT_STREQ(content, "1.0.3\n");
    archive_read_free(a);
}

}  // namespace
}  // namespace catalog
