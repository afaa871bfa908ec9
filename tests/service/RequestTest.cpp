#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>

#include "Gzip.h"
#include "CannedServer.h"
#include "ServiceBox.h"
#include "platform/StringHash.h"
#include "service/ParsedReplies.h"
#include "service/Request.h"
#include "service/ResponseCache.h"

namespace {

// Holds a server thread back until the test lets it go (at most ten seconds).
class Gate {
public:
    // The predicate lets a wait() that starts after open() return at once, and sends a spurious
    // wake-up back to sleep. The result is not looked at: when the time runs out, the handler
    // simply goes on and replies.
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }
    void open() {
        {
            // The flag changes under the mutex so that a waiter cannot miss it between checking it
            // and going to sleep. Nothing sets it back, so a gate once open stays open.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Notifying after the lock is released spares the woken thread from blocking on it again.
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

struct Outcome {
    int calls = 0;
    int status = -99;
    std::optional<Command> cmd;
    std::optional<nlohmann::json> data;
};

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override { box.prepareStorage(); }

    // HTTPRequest with a handler that records what it was given.
    void send(const std::string& address, Outcome& out, bool useCache = true, Command cmd = Command::DianYing) {
        box.request.HTTPRequest(
            cmd, address,
            [&out](int status, Command command, const Request::Reply& data) {
                ++out.calls;
                out.status = status;
                out.cmd = command;
                out.data = data;
            },
            useCache);
    }
    std::optional<std::string> stored(const std::string& address) {
        return box.store.get(platform::hashText(address));
    }

    // The server is declared first because the box is built from its base address. Destruction
    // runs the other way round, so the box goes while the server still exists.
    CannedServer server;
    ServiceBox box{server.base()};
};

TEST_F(RequestTest, FreshEntryAnswersAtOnceUntil600Seconds) {
    int version = 0;
    server.on("/api/a", [&version](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"v\":" + std::to_string(++version) + "}", "application/json");
    });
    const std::string address = server.url("/api/a");

    Outcome first;
    send(address, first);
    EXPECT_EQ(first.calls, 0) << "a network reply never arrives inside the call";
    box.settle();
    ASSERT_EQ(first.calls, 1);
    EXPECT_EQ(first.status, Request::kReplyAvailable);
    EXPECT_EQ(first.cmd, Command::DianYing);
    EXPECT_EQ((*first.data)["v"], 1);

    box.advance(599);
    Outcome cached;
    send(address, cached);
    ASSERT_EQ(cached.calls, 1) << "a fresh entry answers before HTTPRequest returns";
    EXPECT_EQ(cached.status, Request::kReplyAvailable);
    EXPECT_EQ((*cached.data)["v"], 1);
    EXPECT_EQ(server.hits("/api/a"), 1);

    box.advance(1); // exactly 600 seconds old: stale
    Outcome refetched;
    send(address, refetched);
    EXPECT_EQ(refetched.calls, 0);
    box.settle();
    EXPECT_EQ((*refetched.data)["v"], 2);
    EXPECT_EQ(server.hits("/api/a"), 2);
}

TEST_F(RequestTest, EntryStoredAheadOfTheClockIsFetchedAgainAndRestamped) {
    // Stored a day ahead, by a clock that was then set right: the service is asked, and the
    // new entry carries today's time, so the ten minutes run from now.
    server.reply("/api/android/recommend/index", "{\"v\":2}");
    const std::string address = server.url("/api/android/recommend/index");
    const auto now = box.engine.clock.epochSeconds();
    box.store.set(platform::hashText(address), service::cacheValue(now + 86400, "{\"v\":1}"));

    Outcome out;
    send(address, out);
    EXPECT_EQ(out.calls, 0) << "not answered from the entry";
    box.settle();
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ((*out.data)["v"], 2);
    EXPECT_EQ(stored(address), service::cacheValue(now, "{\"v\":2}"));
}

TEST_F(RequestTest, UseCacheFalseAlwaysAsksAndRefreshesTheEntry) {
    int version = 0;
    server.on("/api/like", [&version](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"v\":" + std::to_string(++version) + "}", "application/json");
    });
    const std::string address = server.url("/api/like?id=4");

    for (int expected = 1; expected <= 2; ++expected) {
        Outcome out;
        send(address, out, /*useCache=*/false);
        // This holds in the second round too, although the first has just left a fresh entry for
        // the same address.
        EXPECT_EQ(out.calls, 0);
        box.settle();
        EXPECT_EQ((*out.data)["v"], expected);
    }
    // The bypassing fetch stored its reply: a cached request now gets the newest one.
    Outcome cached;
    send(address, cached);
    ASSERT_EQ(cached.calls, 1);
    EXPECT_EQ((*cached.data)["v"], 2);
    EXPECT_EQ(server.hits("/api/like"), 2);
}

// A screen that cannot use a reply says so from its callback, for a reply from the network
// and for one from the cache alike: that reply goes, and the next request asks the service.
// A request answered inside that callback is a reply of its own, and stays; outside a
// callback, saying so drops nothing.
TEST_F(RequestTest, AReplyTheScreenCannotUseIsDroppedFromTheCache) {
    server.reply("/api/shape", R"({"data":"not a list"})");
    server.reply("/api/other", R"({"data":[]})");
    const std::string shape = server.url("/api/shape"), other = server.url("/api/other");
    int calls = 0;
    auto unusable = [&](const Request::Reply&) {
        ++calls;
        box.request.dropReply();
    };
    box.request.RequestHttpFreeUrl(Command::DianYing, shape, unusable);
    box.settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(stored(shape)) << "a reply from the network";

    Outcome kept;
    send(other, kept);
    box.settle();
    box.request.dropReply();
    EXPECT_TRUE(stored(other)) << "outside a callback nothing goes";

    box.store.set(platform::hashText(shape), service::cacheValue(box.engine.clock.epochSeconds(), R"({"data":1})"));
    Outcome nested;
    box.request.RequestHttpFreeUrl(Command::DianYing, shape, [&](const Request::Reply&) {
        ++calls;
        send(other, nested); // answered from the cache within this callback
        box.request.dropReply();
    });
    EXPECT_EQ(calls, 2) << "answered from the cache";
    EXPECT_EQ(nested.calls, 1);
    EXPECT_FALSE(stored(shape)) << "a reply from the cache";
    EXPECT_TRUE(stored(other)) << "the request made inside the callback";

    box.request.RequestHttpFreeUrl(Command::DianYing, shape, [&](const Request::Reply&) { ++calls; });
    box.settle();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(server.hits("/api/shape"), 2) << "asked of the service again";
}

TEST_F(RequestTest, MacParameterIsAddedOnTheWireButNotToTheCacheKey) {
    server.reply("/api/android/recommend/index", "{}");
    server.reply("/api/android/lists/movie", "{}");
    const std::string mac = box.request.deviceId();
    ASSERT_EQ(mac, "aa:bb:cc:00:11:22");

    struct Case {
        std::string address;
        std::string path;
        std::size_t params;
    } cases[] = {
        {server.url("/api/android/recommend/index"), "/api/android/recommend/index", 1},
        {server.url("/api/android/lists/movie?id=3"), "/api/android/lists/movie", 2},
    };
    for (const auto& c : cases) {
        Outcome out;
        send(c.address, out);
        box.settle();
        EXPECT_EQ(out.status, Request::kReplyAvailable) << c.address;
        auto seen = server.seen().back();
        EXPECT_EQ(seen.path, c.path);
        EXPECT_EQ(seen.param("mac"), mac) << c.address;
        EXPECT_EQ(seen.params.size(), c.params) << c.address;
        EXPECT_TRUE(stored(c.address).has_value()) << "keyed by the address as given: " << c.address;
        // The parameter is joined with ? when the address has no query and with & when it has one.
        // Neither of these spellings may turn up as a key.
        EXPECT_FALSE(stored(c.address + (c.params == 1 ? "?mac=" : "&mac=") + mac).has_value());
    }
    EXPECT_EQ(server.seen().back().param("id"), "3");
}

TEST_F(RequestTest, NonAsciiAddressIsEncodedOnTheWireOnly) {
    server.reply("/api/android/search/name", "{\"data\":[]}");
    const std::string address = server.url("/api/android/search/name?key=电影 1&class=0");
    Outcome out;
    send(address, out, true, Command::Find);
    box.settle();
    ASSERT_EQ(out.status, Request::kReplyAvailable);
    EXPECT_EQ(server.seen().back().param("key"), "电影 1");
    EXPECT_TRUE(stored(address).has_value());
}

TEST_F(RequestTest, RepliesThatAreNotUsableDataNeverReachTheCache) {
    // Each reply reaches the caller as the status it earned; only a body that decodes is kept.
    server.on("/gz", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        // The body goes out already compressed, so the client has to unpack it before it can be
        // decoded as JSON.
        res.set_content(testing_support::gzipped("{\"name\":\"压缩\"}"), "application/json");
    });
    server.reply("/html", "<html>502 Bad Gateway</html>", "text/html");
    server.reply("/truncated", "{\"data\":[1,2,");
    // Well-formed JSON, yet null counts as no data and is not kept, unlike the bare string below.
    server.reply("/null", "null");
    // The grammar allows this number, but it is beyond the range of a double, which ends near
    // 1.8e308, so decoding fails.
    server.reply("/huge", "{\"n\":1e999}");
    server.reply("/string", "\"just a text\"");
    server.on("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        // This body would decode, so the status alone is what keeps it from the caller and the
        // store.
        res.set_content("{\"error\":1}", "application/json");
    });
    server.on("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });

    // A 200 whose body does not decode is still reported as kReplyAvailable, only with empty data.
    // A handler therefore has to test data before dereferencing it, whatever the status says.
    struct Case {
        std::string path;
        int status;
        bool data;
        bool cached;
    } cases[] = {
        {"/gz", Request::kReplyAvailable, true, true},
        {"/string", Request::kReplyAvailable, true, true},
        {"/html", Request::kReplyAvailable, false, false},
        {"/truncated", Request::kReplyAvailable, false, false},
        {"/null", Request::kReplyAvailable, false, false},
        {"/huge", Request::kReplyAvailable, false, false},
        {"/missing", Request::kBadStatus, false, false},
        {"/broken", Request::kBadStatus, false, false},
    };
    for (const auto& c : cases) {
        Outcome out;
        send(server.url(c.path), out);
        box.settle();
        EXPECT_EQ(out.calls, 1) << c.path;
        EXPECT_EQ(out.status, c.status) << c.path;
        EXPECT_EQ(out.data.has_value(), c.data) << c.path;
        EXPECT_EQ(stored(server.url(c.path)).has_value(), c.cached) << c.path;
    }
    // No settle() follows, so the data can only have come from the stored entry, inside the call.
    Outcome gz;
    send(server.url("/gz"), gz);
    EXPECT_EQ((*gz.data)["name"], "压缩");

    // The bad body did not stand in for the service: the next request asks again.
    Outcome again;
    send(server.url("/html"), again);
    box.settle();
    EXPECT_EQ(server.hits("/html"), 2);
}

TEST_F(RequestTest, TransportFailuresGiveStatusOne) {
    // Bytes promised but never sent, a reply that never comes, and nobody listening.
    server.on("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("{\"data\":", 8);
            return false; // the connection drops here
        });
    });
    auto gate = std::make_shared<Gate>(); // outlives the test while the server thread waits
    server.on("/hang", [gate](const httplib::Request&, httplib::Response& res) {
        gate->wait();
        res.set_content("{}", "application/json");
    });
    auto timeouts = box.http.timeouts();
    timeouts.totalMs = 300;
    box.http.setTimeouts(timeouts);

    for (const std::string& address : {server.url("/cut"), server.url("/hang"), std::string("http://127.0.0.1:1/api")}) {
        Outcome out;
        send(address, out);
        box.settle();
        EXPECT_EQ(out.calls, 1) << address;
        EXPECT_EQ(out.status, Request::kRequestFailed) << address;
        EXPECT_FALSE(out.data.has_value()) << address;
        EXPECT_FALSE(stored(address).has_value()) << address;
    }
    gate->open();
}

TEST_F(RequestTest, ScreenRequestsShowOneIndicatorThatTheFirstCompletionRemoves) {
    server.reply("/fast", "{\"n\":1}");
    auto gate = std::make_shared<Gate>();
    server.on("/slow", [gate](const httplib::Request&, httplib::Response& res) {
        gate->wait();
        res.set_content("{\"n\":2}", "application/json");
    });
    auto& request = box.request;
    auto scene = box.engine.director.runningScene();

    std::vector<int> arrived;
    request.RequestHttpFreeUrl(Command::DianYing, server.url("/slow"), [&](const Request::Reply& d) { arrived.push_back((*d)["n"]); });
    auto firstIndicator = request.loadingIndicator();
    request.RequestHttpFreeUrl(Command::DianYing, server.url("/fast"), [&](const Request::Reply& d) { arrived.push_back((*d)["n"]); });
    ASSERT_TRUE(request.loadingIndicator());
    EXPECT_EQ(firstIndicator->parent(), nullptr) << "the second request replaced the first indicator";
    int indicators = 0;
    for (const auto& child : scene->children())
        if (auto s = std::dynamic_pointer_cast<engine::Sprite>(child); s && s->imageName().starts_with("loading/")) {
            ++indicators;
            EXPECT_EQ(child->localZOrder(), 99999);
        }
    EXPECT_EQ(indicators, 1);

    for (int i = 0; i < 5000 && arrived.empty(); ++i) {
        box.http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(arrived, std::vector<int>{1});
    EXPECT_FALSE(request.loadingIndicator());
    EXPECT_EQ(request.loadingIndicator(), nullptr);
    EXPECT_EQ(box.http.inFlight(), 1u) << "the slow request is still under way";
    EXPECT_EQ(firstIndicator->parent(), nullptr);

    gate->open();
    box.settle();
    EXPECT_EQ(arrived, (std::vector<int>{1, 2}));
    EXPECT_EQ(box.http.inFlight(), 0u);
}

TEST_F(RequestTest, IndicatorGoesOntoTheSceneThatIsAboutToShow) {
    // A scene that asks for its data while it is being built, before it replaces the running one.
    auto next = engine::Scene::create("DetailScene");
    box.engine.director.replaceScene(next);
    // The indicator has to go onto the scene just handed to the director. On the outgoing scene it
    // would disappear with that scene.
    box.request.loading();
    ASSERT_TRUE(box.request.loadingIndicator());
    EXPECT_EQ(box.request.loadingIndicator()->parent(), next.get());
}

TEST_F(RequestTest, CachedScreenRequestShowsAndRemovesTheIndicatorInOneCall) {
    server.reply("/api/android/recommend/index", "{\"data\":[1]}");
    int calls = 0;
    box.request.RequestHttp(Command::TuiJian, [&](const Request::Reply&) { ++calls; });
    box.settle();
    ASSERT_EQ(calls, 1);

    box.advance(30);
    box.request.RequestHttp(Command::TuiJian, [&](const Request::Reply& data) {
        ++calls;
        EXPECT_EQ((*data)["data"][0], 1);
    });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(box.request.loadingIndicator());
    EXPECT_EQ(server.hits("/api/android/recommend/index"), 1);
}

TEST_F(RequestTest, StaleEntryIsNotUsedWhenTheNetworkFails) {
    // An entry for an address whose service has gone away, stored ten minutes ago.
    const std::string address = "http://127.0.0.1:1/api/android/info/movie?id=9";
    const auto now = box.engine.clock.epochSeconds();
    box.store.set(platform::hashText(address), service::cacheValue(now - 600, "{\"stale\":true}"));

    int calls = 0;
    box.request.RequestHttpFreeUrl(Command::DianYingBG, address, [&](const Request::Reply&) { ++calls; });
    box.settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(box.logged("HTTPRequest failed !!!"));
    EXPECT_TRUE(box.showsText(Request::kNetworkNotice));
    EXPECT_FALSE(box.request.loadingIndicator());
}

TEST_F(RequestTest, BadStatusShowsTheNoticeAndSkipsTheCallback) {
    server.on("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    int calls = 0;
    box.request.RequestHttpFreeUrl(Command::DianYing, server.url("/gone"), [&](const Request::Reply&) { ++calls; });
    box.settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(box.countLogged("HTTPRequest failed !!!"), 1);
    EXPECT_TRUE(box.showsText(Request::kNetworkNotice));
}

// Beside the fixed line, a second says which address failed and why, so that an operator
// can tell a status from a dead service; the device id stays out of it.
TEST_F(RequestTest, AFailureIsLoggedWithItsAddressAndReason) {
    server.on("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    box.request.RequestHttpFreeUrl(Command::DianYing, server.url("/gone?id=3"), nullptr);
    box.settle();
    box.request.RequestHttpFreeUrl(Command::DianYing, "http://127.0.0.1:1/api/android/lists/movie", nullptr);
    box.settle();
    const auto& log = box.log();
    std::vector<std::string> reasons;
    for (std::size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i] == "HTTPRequest failed !!!") reasons.push_back(log[i + 1]);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[0], "HTTPRequest failed: " + server.url("/gone?id=3") + ": status 404");
    EXPECT_EQ(reasons[1].rfind("HTTPRequest failed: http://127.0.0.1:1/api/android/lists/movie: ", 0), 0u) << reasons[1];
    EXPECT_GT(reasons[1].size(), std::string("HTTPRequest failed: http://127.0.0.1:1/api/android/lists/movie: ").size())
        << "curl's reason follows";
    for (const auto& line : log) EXPECT_EQ(line.find("mac="), std::string::npos) << line;
}

// A stored body that no longer decodes (a damaged store, a portal of another version) is
// no reply: the request asks the service as for no entry at all, and its answer is kept.
TEST_F(RequestTest, AStoredBodyThatNoLongerDecodesIsAMiss) {
    server.reply("/api/b", "{\"v\":7}");
    const std::string address = server.url("/api/b");
    for (const std::string broken : {"{\"v\":", "null", "", "\xff\xfe"}) {
        SCOPED_TRACE("stored body: " + broken);
        const auto now = box.engine.clock.epochSeconds();
        box.store.set(platform::hashText(address), service::cacheValue(now, broken));
        Outcome out;
        send(address, out);
        EXPECT_EQ(out.calls, 0) << "not answered from the entry";
        EXPECT_FALSE(stored(address)) << "the entry is no reply";
        box.settle();
        ASSERT_EQ(out.calls, 1);
        EXPECT_EQ(out.status, Request::kReplyAvailable);
        EXPECT_EQ((*out.data)["v"], 7);
        EXPECT_EQ(stored(address), service::cacheValue(now, "{\"v\":7}"));
        box.request.dropReply(); // outside a callback: nothing
        box.store.remove(platform::hashText(address));
        box.advance(600); // the decoded reply in memory goes stale too
    }
    EXPECT_EQ(server.hits("/api/b"), 4);
}

// The decoded replies kept beside the stored bodies: bounded by the size of the bodies,
// the least recently used going first, each fresh for the ten minutes of its entry.
TEST(ParsedRepliesTest, KeepsTheMostRecentlyUsedWithinItsBoundForTenMinutes) {
    service::ParsedReplies replies(1000);
    auto reply = [](int v) {
        return std::make_shared<const std::optional<nlohmann::json>>(nlohmann::json{{"v", v}});
    };
    replies.put("a", reply(1), 100, 400);
    replies.put("b", reply(2), 100, 400);
    EXPECT_EQ((*replies.fresh("a", 150).reply)->at("v"), 1); // a is now the most recent
    replies.put("c", reply(3), 100, 400);
    EXPECT_EQ(replies.bodyBytes(), 800u);
    EXPECT_FALSE(replies.fresh("b", 150).reply) << "the least recently used went";
    EXPECT_TRUE(replies.fresh("a", 150).reply);
    EXPECT_EQ(replies.fresh("c", 150).bodyBytes, 400u);

    replies.put("c", reply(4), 120, 300); // stored again: replaced
    EXPECT_EQ((*replies.fresh("c", 150).reply)->at("v"), 4);
    EXPECT_EQ(replies.bodyBytes(), 700u);
    replies.put("huge", reply(5), 100, 1001);
    EXPECT_FALSE(replies.fresh("huge", 150).reply) << "larger than all the room";
    EXPECT_EQ(replies.size(), 2u);

    EXPECT_TRUE(replies.fresh("a", 699).reply);
    EXPECT_FALSE(replies.fresh("a", 700).reply) << "600 seconds after it was stored";
    EXPECT_FALSE(replies.fresh("c", 119).reply) << "stored ahead of the clock";
    EXPECT_EQ(replies.size(), 0u) << "stale entries go";
    replies.put("d", reply(6), 100, 10);
    replies.remove("d");
    EXPECT_EQ(replies.bodyBytes(), 0u);
}

TEST(ResponseCacheEntry, FreshnessReadsTheFirstDigitsBeforeAColon) {
    // Read at time 1500, stored times from 901 to 1500 are fresh. In 12x1000:tail the 12 is passed
    // over because an x follows it, and 1000 gives an age of 500; with 800 the age is 700, too
    // old. An entry with nothing after its colon gives an empty body, which is not the same as no
    // body.
    struct Case {
        std::optional<std::string> stored;
        std::optional<std::string> body;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"1000:{\"a\":1}", "{\"a\":1}"},
        {"1000:", ""},
        {"1000:a:b:c", "a:b:c"},
        {"12x1000:tail", "tail"}, // the first run of digits with a colon after it
        {"12x800:tail", std::nullopt}, // and that time is too old
        {"no time here", std::nullopt},
        {":1000", std::nullopt},
        {"99999999999999999999999:big", std::nullopt}, // a time that does not fit
        {"1500:now", "now"},
        {"1501:ahead", std::nullopt}, // stored by a clock that ran ahead and was set back
        {"99999999999:far", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(service::freshBody(c.stored, 1500), c.body) << c.stored.value_or("<none>");
    // The two sides of the limit: 901 is 599 seconds old and still answers, 900 is 600 seconds old
    // and does not.
    EXPECT_EQ(service::freshBody("901:b", 1500), "b");
    EXPECT_EQ(service::freshBody("900:b", 1500), std::nullopt);
}

} // namespace
