/*
 * Checks how fault texts such as *=status:500 are parsed and matched, and what a client then
 * receives from a running server. A text goes through parseFault into the server's faults, either
 * in ServerOptions before the start or through faults().add while it runs. Replies are mostly read
 * back raw, so that cut bodies and closed connections stay visible. The fixture gives the server a
 * sleeper that only records waits, which lets a 45 second stall be checked at once. The stalled
 * download test uses the real sleeper instead, because there stop() has to end a wait in progress.
 */
#include "TestPeer.h"

#include <atomic>
#include <thread>

namespace catalog {
namespace {

using nlohmann::json;
using test::bodyOf;
using test::rawGet;
using test::statusOf;

// Records the waits the service asks for and returns at once, so that fault tests run
// without sleeping and without depending on the clock.
class RecordingSleeper : public Sleeper {
public:
    // Called on the server's threads while the test reads waits() from its own, hence the lock.
    bool sleepFor(std::chrono::milliseconds ms) override {
        std::lock_guard<std::mutex> lock(mutex_);
        waits_.push_back(static_cast<int>(ms.count()));
        return true;
    }
    // sleepFor never blocks here, so there is no waiter to wake.
    void interrupt() override {}
    // Returns a copy made under the lock, so the caller can compare it while a server thread may
    // still append.
    std::vector<int> waits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return waits_;
    }

private:
    std::mutex mutex_;
    std::vector<int> waits_;
};

TEST(FaultSpec, ParsesEveryActionAndRefusesWhatItDoesNotKnow) {
    std::string error;
    auto f = parseFault("/api/android/lists/*=delay:250,status:503,times:2", &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->pattern, "/api/android/lists/*");
    EXPECT_EQ(f->delayMs, 250);
    EXPECT_EQ(f->status, 503);
    EXPECT_EQ(f->times, 2);

    // This text has two '=' and the pattern must run up to the second. Split at the first, it
    // would end at ?classify and leave 全部*=drop as the action.
    f = parseFault("/api/android/lists/movie?classify=全部*=drop", &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->pattern, "/api/android/lists/movie?classify=全部*") << "a pattern may hold the '=' of a query";
    EXPECT_TRUE(f->drop);

    // A pointer to member lets one loop check four different flags of Fault.
    struct Flags {
        const char* text;
        bool Fault::*flag;
    };
    for (const Flags& c : {Flags{"*=truncate", &Fault::truncate}, Flags{"*=notjson", &Fault::notJson},
                           Flags{"*=wrongshape", &Fault::wrongShape}, Flags{"*=drop", &Fault::drop}}) {
        f = parseFault(c.text, &error);
        ASSERT_TRUE(f) << c.text;
        EXPECT_TRUE((*f).*c.flag) << c.text;
    }
    f = parseFault("/img/*=stall", &error);
    ASSERT_TRUE(f);
    EXPECT_GT(f->stallMs, 0) << "a stall without a length still stalls";
    EXPECT_EQ(parseFault("/img/*=stall:1200", &error)->stallMs, 1200);

    f = parseFault("/api/*=drip:800,badutf8,longtitle:1048576,manytiles:10000,numbers:-1", &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->dripMs, 800);
    EXPECT_TRUE(f->rewrite.badUtf8);
    EXPECT_EQ(f->rewrite.longTitleBytes, 1048576);
    EXPECT_EQ(f->rewrite.manyTiles, 10000);
    EXPECT_EQ(f->rewrite.numbers, "-1");
    // The number is kept as text because it need not fit a machine type: twenty nines are more
    // than the largest unsigned 64-bit value, about 1.8e19.
    EXPECT_EQ(parseFault("*=numbers:99999999999999999999", &error)->rewrite.numbers, "99999999999999999999");
    EXPECT_GT(parseFault("*=drip", &error)->dripMs, 0);
    EXPECT_TRUE(parseFault("*=empty", &error)->empty);
    EXPECT_TRUE(parseFault("*=redirect", &error)->redirect);
    EXPECT_TRUE(parseFault("/img/*=bigpicture", &error)->rewrite.bigPicture);

    // Refused here are a missing pattern or action, values just out of range (99, 600001), a value
    // on an action that takes none (drop:1, empty:1), no value where one is needed (longtitle) and
    // an empty entry between commas. 1e and 0x10 are not numbers in JSON.
    for (const char* bad : {"", "=status:500", "*=", "*", "*=status:99", "*=status:abc", "*=delay:-1",
                            "*=delay:600001", "*=explode", "*=drop:1", "*=times:0", "*=status:500,,drop",
                            "*=numbers:1e", "*=numbers:0x10", "*=numbers:", "*=longtitle", "*=manytiles:0",
                            "*=empty:1", "*=drip:0"}) {
        // Cleared first, so that a message from the previous text cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parseFault(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(FaultSpec, PatternsMatchWithStars) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // A star also matches nothing and runs across slashes, and a pattern has to cover the whole
    // text: /exact does not match /exactly. In /aXbYbZc the first star can take X and the second
    // YbZ.
    const Case cases[] = {
        {"*", "/anything", true},
        {"*", "", true},
        {"/api/android/lists/*", "/api/android/lists/movie", true},
        {"/api/android/lists/*", "/api/android/info/movie", false},
        {"/api/*/movie", "/api/android/info/movie", true},
        {"/api/*/movie", "/api/android/info/movies", false},
        {"*.jpg", "/img/240x300/title/10001.jpg", true},
        {"*.jpg", "/img/240x300/title/10001.jpgx", false},
        {"/a*b*c", "/aXbYbZc", true},
        {"/a*b*c", "/aXbYbZ", false},
        {"/exact", "/exact", true},
        {"/exact", "/exactly", false},
        {"*classify=动作猛片*", "/api/android/lists/movie?classify=动作猛片&index=0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(globMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

// Starts a server for each test. The test framework builds a new fixture object every time, so
// faults and recorded waits do not carry over from one test to the next.
class FaultsOnDemand : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared, because the server sleeps through it while the test reads the waits back from
        // the same object.
        sleeper_ = std::make_shared<RecordingSleeper>();
        server_ = test::startServer({}, sleeper_);
    }
    void add(const std::string& text) {
        std::string error;
        auto f = parseFault(text, &error);
        // A failed assertion in a helper leaves only the helper. That is enough to keep the next
        // line from dereferencing an empty result, but the calling test goes on.
        ASSERT_TRUE(f) << error;
        server_->faults().add(*f);
    }
    std::string get(const std::string& target) { return rawGet(server_->port(), target); }

    std::shared_ptr<RecordingSleeper> sleeper_;
    std::unique_ptr<CatalogServer> server_;
};

TEST_F(FaultsOnDemand, DelayWaitsThenAnswersNormallyAndOnlyOnMatchingAddresses) {
    add("/api/android/user/*=delay:1500");
    const std::string r = get("/api/android/user/profile");
    EXPECT_EQ(statusOf(r), 200);
    EXPECT_EQ(json::parse(bodyOf(r))["data"]["name"], "演示用户");
    // The braces make this a list with the single entry 1500.
    EXPECT_EQ(sleeper_->waits(), std::vector<int>{1500});
    EXPECT_EQ(statusOf(get("/api/android/recommend/index")), 200);
    // Still one wait: the second request did not match the pattern, so the service never asked to
    // sleep for it.
    EXPECT_EQ(sleeper_->waits().size(), 1u);
}

TEST_F(FaultsOnDemand, StatusAnswersThatStatusWithAJsonError) {
    add("/api/android/lists/*=status:503");
    const std::string r = get("/api/android/lists/movie?index=0");
    EXPECT_EQ(statusOf(r), 503);
    EXPECT_EQ(json::parse(bodyOf(r))["errorcode"], 503);
    EXPECT_EQ(statusOf(get("/api/android/info/movie?id=10001")), 200);
}

TEST_F(FaultsOnDemand, DropClosesTheConnectionWithoutAWord) {
    add("/api/android/recommend/index=drop");
    EXPECT_EQ(get("/api/android/recommend/index"), "");
    httplib::Client cli("127.0.0.1", server_->port());
    // The pattern names no query, yet it has to hit this address with one as well. It also has no
    // times limit and has already hit once above.
    auto res = cli.Get("/api/android/recommend/index?mac=AA");
    EXPECT_FALSE(res) << "a client library sees a failed request";
    EXPECT_TRUE(cli.Get("/api/android/user/profile")) << "other addresses and the server are unaffected";
}

TEST_F(FaultsOnDemand, TruncateAnnouncesTheWholeBodyButSendsHalf) {
    // Fetched before the fault is added, to have the undamaged body for comparison. For a body of
    // 1000 bytes the reply must announce 1000 and carry the first 500.
    const std::string full = bodyOf(get("/api/android/recommend/index"));
    add("/api/android/recommend/*=truncate");
    const std::string r = get("/api/android/recommend/index");
    EXPECT_EQ(statusOf(r), 200);
    EXPECT_NE(r.find("Content-Length: " + std::to_string(full.size()) + "\r\n"), std::string::npos) << r.substr(0, 300);
    EXPECT_EQ(bodyOf(r), full.substr(0, full.size() / 2));
    // The last argument turns exceptions off, so a failed parse gives a discarded value that can
    // be tested.
    EXPECT_TRUE(json::parse(bodyOf(r), nullptr, false).is_discarded());
}

TEST_F(FaultsOnDemand, NotJsonAndWrongShapeAre200sThatAScreenCannotUse) {
    add("/api/android/lists/movie=notjson");
    add("/api/android/lists/teleplay=wrongshape");
    const std::string notJson = get("/api/android/lists/movie?index=0");
    EXPECT_EQ(statusOf(notJson), 200);
    EXPECT_TRUE(json::parse(bodyOf(notJson), nullptr, false).is_discarded());

    const std::string wrong = get("/api/android/lists/teleplay?index=0");
    EXPECT_EQ(statusOf(wrong), 200);
    const json j = json::parse(bodyOf(wrong), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    // j is const, and reading a const object by key requires the key to exist. These checks
    // therefore rely on wrongshape keeping the members and changing only their types.
    EXPECT_FALSE(j["data"].is_array());
    EXPECT_FALSE(j["total"].is_number());
    EXPECT_FALSE(j["errorcode"].is_number());
}

TEST_F(FaultsOnDemand, StallSendsPartOfThePictureThenGoesSilentThenHangsUp) {
    const std::string address = "/img/240x300/title/10001.jpg";
    const std::string full = bodyOf(get(address));
    // A body of some size makes sure that half of it is a real part of a picture and not next to
    // nothing.
    ASSERT_GT(full.size(), 1000u);
    add("/img/*=stall:45000");
    const std::string r = get(address);
    EXPECT_EQ(statusOf(r), 200);
    EXPECT_EQ(bodyOf(r), full.substr(0, full.size() / 2));
    EXPECT_EQ(sleeper_->waits(), std::vector<int>{45000});
}

TEST_F(FaultsOnDemand, DripSendsTheWholeBodyInSmallPiecesWithPauses) {
    const std::string address = "/api/android/lists/movie?index=0";
    const std::string full = bodyOf(get(address));
    // The 640 ms are spent in pauses of 10 ms, which makes 64 pieces, so the body needs enough
    // bytes to be cut that often.
    ASSERT_GT(full.size(), 640u);
    add("/api/android/lists/*=drip:640");
    EXPECT_EQ(bodyOf(get(address)), full) << "a slow reply is still the whole reply";
    const auto waits = sleeper_->waits();
    // Round brackets here, unlike the braces used for a single wait: 63 entries of 10 each, 630 ms
    // in all.
    EXPECT_EQ(waits, std::vector<int>(63, 10)) << "64 pieces, a pause before each but the first";
}

TEST_F(FaultsOnDemand, EmptyAndRedirectAnswersThatNoReplyCanUse) {
    add("/api/android/user/*=empty");
    add("/api/android/info/*=redirect");
    const std::string empty = get("/api/android/user/profile");
    EXPECT_EQ(statusOf(empty), 200);
    EXPECT_EQ(bodyOf(empty), "");
    const std::string moved = get("/api/android/info/movie?id=10001");
    EXPECT_EQ(statusOf(moved), 302);
    EXPECT_NE(moved.find("Location: /api/android/info/movie?id=10001\r\n"), std::string::npos) << "to itself";
}

// Replies that arrive whole with a 200 and are spoilt in one way each.
TEST_F(FaultsOnDemand, RewritesSpoilTextsTitlesListsAndNumbers) {
    const std::string address = "/api/android/lists/movie?index=0";
    // The unspoilt reply, against which each rewrite below is compared.
    const json clean = json::parse(bodyOf(get(address)));
    ASSERT_TRUE(clean["data"].is_array());

    // times:1 matters here: the first matching fault wins, so each one has to be used up before
    // the next one for the same address can take effect.
    add("/api/android/lists/movie=badutf8,times:1");
    const std::string spoilt = bodyOf(get(address));
    EXPECT_TRUE(json::parse(spoilt, nullptr, false).is_discarded()) << "not UTF-8, so not JSON";
    // The bytes FE and FF occur nowhere in valid UTF-8.
    EXPECT_NE(spoilt.find("\xfe\xff"), std::string::npos);
    EXPECT_NE(spoilt.find(clean["data"][0]["VideoName"].get<std::string>()), std::string::npos) << "the text is still there";
    // dump() gives the value with its quotes, so a match shows that nothing was added inside them.
    EXPECT_NE(spoilt.find(clean["data"][0]["VideoImg"].dump()), std::string::npos) << "addresses stay as they are";
    add("/api/android/user/profile=badutf8,times:1");
    EXPECT_TRUE(json::parse(bodyOf(get("/api/android/user/profile")), nullptr, false).is_discarded())
        << "member names are spoilt too, so a reply of numbers alone is no JSON either";

    add("/api/android/lists/movie=longtitle:1048576,manytiles:10000,times:1");
    const json big = json::parse(bodyOf(get(address)));
    ASSERT_EQ(big["data"].size(), 10000u);
    const std::string title = big["data"][0]["VideoName"];
    // Up to three bytes may be missing, since a UTF-8 character takes at most four and the title
    // must not end inside one.
    EXPECT_GE(title.size(), 1048576u - 3);
    EXPECT_LE(title.size(), 1048576u);
    EXPECT_EQ(big["data"][1], clean["data"][1]) << "only the first title grows";
    // With 20 tiles in the clean list, tile 20 is tile 0 again, and with its short title.
    EXPECT_EQ(big["data"][clean["data"].size()], clean["data"][0]) << "the list repeats itself";

    add("/api/android/lists/movie=numbers:99999999999999999999,times:1");
    const std::string huge = bodyOf(get(address));
    EXPECT_NE(huge.find(":99999999999999999999"), std::string::npos) << huge.substr(0, 200);
    const json parsed = json::parse(huge);
    // The parser falls back to a floating value when an integer does not fit 64 bits. That loses
    // digits, which is why the exact ones are looked for in the raw text above.
    EXPECT_TRUE(parsed["total"].is_number_float()) << "beyond any machine integer";
    EXPECT_EQ(parsed["data"][0]["VideoName"], clean["data"][0]["VideoName"]);
}

TEST_F(FaultsOnDemand, BigPictureDeclaresSixtyThousandPixelsSquare) {
    const std::string address = "/img/240x300/title/10001.jpg";
    const std::string full = bodyOf(get(address));
    add("/img/*=bigpicture");
    const std::string bomb = bodyOf(get(address));
    ASSERT_EQ(bomb.size(), full.size());
    // Looks for the JPEG frame header, starting behind the two bytes of the start marker. The mask
    // FC lets FF C0 to FF C3 pass, and the bound keeps the size fields inside the data.
    std::size_t sof = 2;
    while (sof + 9 < bomb.size() && !(uint8_t(bomb[sof]) == 0xFF && (uint8_t(bomb[sof + 1]) & 0xFC) == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, bomb.size());
    // JPEG stores sizes with the high byte first: 60000 is EA 60.
    auto at = [&](std::size_t i) { return (uint8_t(bomb[i]) << 8) | uint8_t(bomb[i + 1]); };
    // Behind the marker come two bytes of length and one of precision, so the height is at offset
    // 5 and the width at 7.
    EXPECT_EQ(at(sof + 5), 60000);
    EXPECT_EQ(at(sof + 7), 60000);
    EXPECT_EQ(bomb.substr(sof + 9), full.substr(sof + 9)) << "the rest of the picture is untouched";
}

TEST_F(FaultsOnDemand, TimesLimitsHowOftenAFaultHitsAndTheFirstMatchWins) {
    // Both faults have the same pattern. The first is spent after two hits, so the third request
    // falls through to the second: 500, 500, 404.
    add("/api/android/info/*=status:500,times:2");
    add("/api/android/info/*=status:404");
    EXPECT_EQ(statusOf(get("/api/android/info/movie?id=10001")), 500);
    EXPECT_EQ(statusOf(get("/api/android/info/movie?id=10001")), 500);
    EXPECT_EQ(statusOf(get("/api/android/info/movie?id=10001")), 404);
    // Clearing takes effect on the running server, for the very next request.
    server_->faults().clear();
    EXPECT_EQ(statusOf(get("/api/android/info/movie?id=10001")), 200);
}

TEST_F(FaultsOnDemand, PatternsWithAQueryMatchTheDecodedQuery) {
    add("/api/android/lists/movie?*classify=动作猛片*=status:502");
    EXPECT_EQ(statusOf(get("/api/android/lists/movie?classify=动作猛片&index=0")), 502);
    // The escapes are the UTF-8 bytes of 动作猛片, three to a character, so this is the same category
    // as in the request before.
    EXPECT_EQ(statusOf(get("/api/android/lists/movie?classify=%E5%8A%A8%E4%BD%9C%E7%8C%9B%E7%89%87&index=20")), 502);
    EXPECT_EQ(statusOf(get("/api/android/lists/movie?classify=全部&index=0")), 200);
}

TEST(FaultsFromOptions, FaultsGivenAtStartApply) {
    ServerOptions options;
    // The result is dereferenced at once, so the text has to be a valid fault. No message is
    // wanted, hence the null pointer.
    options.faults.push_back(*parseFault("/api/android/user/profile=status:418", nullptr));
    auto server = test::startServer(options);
    EXPECT_EQ(statusOf(rawGet(server->port(), "/api/android/user/profile")), 418);
}

// The stall lasts ten minutes. If stop() did not cut it short, the test would hang instead of
// failing quickly.
TEST(CleanShutdown, StopCutsAStalledDownloadShortAndReturns) {
    ServerOptions options;
    options.faults.push_back(*parseFault("/img/*=stall:600000", nullptr));
    auto server = test::startServer(options);  // with the real sleeper
    const int port = server->port();

    // Atomic because the client thread sets it while the main thread polls it. The plain string
    // beside it is read by the main thread only after join().
    std::atomic<bool> firstBytes{false};
    std::string received;
    std::thread client([&] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const std::string req = "GET /img/400x400/actor/60001.jpg HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
            (void)!write(fd, req.data(), req.size());
            char buf[65536];
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
                received.append(buf, static_cast<size_t>(n));
                // The blank line that ends the headers is four bytes long, so this asks for at
                // least one byte of the body behind it.
                if (received.find("\r\n\r\n") != std::string::npos && received.size() > received.find("\r\n\r\n") + 4)
                    firstBytes = true;
            }
        }
        close(fd);
        // Set even when connecting failed, so that the waiting loop does not run its full ten
        // seconds.
        firstBytes = true;
    });
    // Wait (bounded) until the reply is under way, so that stop() meets the stall.
    for (int i = 0; i < 2000 && !firstBytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server->stop();
    client.join();
    EXPECT_FALSE(server->running());
    EXPECT_EQ(statusOf(received), 200);
    const std::string body = bodyOf(received);
    EXPECT_FALSE(body.empty());
    EXPECT_NE(received.find("Content-Length: "), std::string::npos);
    // 16 is the length of the searched text "Content-Length: ", so the conversion starts at the
    // digits. Fewer bytes than announced show that the download was cut.
    EXPECT_LT(body.size(), static_cast<size_t>(std::atoi(received.c_str() + received.find("Content-Length: ") + 16)));
}

TEST(CleanShutdown, StartStopAndDestroyWithoutServingAnything) {
    // Each round ends with the destructor running on a server that is already stopped.
    for (int i = 0; i < 3; ++i) {
        CatalogServer server(ServerOptions{});
        ASSERT_TRUE(server.start());
        EXPECT_GT(server.port(), 0);
        EXPECT_TRUE(server.running());
        server.stop();
        EXPECT_FALSE(server.running());
        server.stop();  // twice is harmless
    }
}

}  // namespace
}  // namespace catalog
