#include "CatalogPortal.h"
#include "ControlledPortal.h"
#include "RawSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "app/ControlToken.h"
#include "app/RemoteControl.h"

using engine::Key;
using nlohmann::json;
using testing_support::connectTcp;
using testing_support::readToEnd;
using testing_support::sendBytes;

namespace {

// Where the same keys, pressed on the box itself, leave the focus.
std::pair<int, int> focusAfterPressing(const std::vector<Key>& keys) {
    // The expected focus is worked out by a fresh portal rather than written down as numbers, so
    // the tests hold when frames or controls are renumbered.
    CatalogPortal reference;
    reference.startToHome();
    for (Key key : keys) reference.press(key);
    return focusIn(reference.dump());
}

// Without a reply the status is -1, which equals no HTTP status, and the error's name stands in
// for the body, so that a failed expectation can print the reason.
std::string post(httplib::Client& client, const std::string& path, int& status,
                 const httplib::Headers& headers = {}) {
    auto res = client.Post(path.c_str(), headers, "", "text/plain");
    status = res ? res->status : -1;
    return res ? res->body : httplib::to_string(res.error());
}

// A failed request is recorded as a test failure but does not stop the caller, which gets a null
// JSON value to go on with.
json getJson(httplib::Client& client, const std::string& path, const httplib::Headers& headers = {}) {
    auto res = client.Get(path.c_str(), headers);
    if (!res || res->status != 200) {
        ADD_FAILURE() << path << ": " << (res ? std::to_string(res->status) : httplib::to_string(res.error()));
        return {};
    }
    return json::parse(res->body);
}

} // namespace

TEST(Control, KeysOverHttpMoveTheFocusAsTheRemoteDoesAndTheQueriesShowIt) {
    ControlledPortal box("127.0.0.1:0");
    ASSERT_GT(box.port(), 0);
    EXPECT_TRUE(box.portal->engine().log.contains("control: listening on http://127.0.0.1:" +
                                                   std::to_string(box.port())));
    const std::vector<Key> keys = {Key::Right, Key::Right, Key::Down, Key::Left};
    json before, after, device, keyAnswer;
    int held = 0, let = 0;
    std::string png, pngType;
    box.serveWhile([&] {
        auto client = controlClient(box.port());
        before = getJson(*client, "/query/ui");
        for (Key key : {Key::Right, Key::Right, Key::Down}) {
            int status = 0;
            const std::string body = post(*client, std::string("/keypress/") + engine::keyName(key), status);
            EXPECT_EQ(status, 200) << body;
            keyAnswer = json::parse(body, nullptr, false);
        }
        // A key held down is pressed at once; let go before it repeats, it was one press.
        post(*client, "/keydown/left", held);
        post(*client, "/keyup/left", let);
        after = getJson(*client, "/query/ui");
        device = getJson(*client, "/query/device");
        auto shot = client->Get("/query/screenshot.png");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->status, 200);
        png = shot->body;
        pngType = shot->get_header_value("Content-Type");
    });
    EXPECT_EQ(held, 200);
    EXPECT_EQ(let, 200);
    EXPECT_EQ(keyAnswer, (json{{"key", "down"}, {"held", nullptr}, {"scene", "HomeScene"}}));
    EXPECT_NE(focusIn(after), focusIn(before)) << "the keys moved the focus";
    EXPECT_EQ(focusIn(after), focusAfterPressing(keys));
    EXPECT_EQ(focusIn(after), focusIn(box.portal->dump())) << "the tree shown is the portal's own";

    EXPECT_EQ(device["version"], "1.0.0");
    EXPECT_EQ(device["deviceId"], "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(device["service"], box.server->baseUrl());
    EXPECT_EQ(device["scene"], "HomeScene");
    EXPECT_GT(device["uptime"].get<double>(), 0);

    // A PNG of the whole design screen: its signature, then the header's width and height.
    EXPECT_EQ(pngType, "image/png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto big = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(big(16), 1920);
    EXPECT_EQ(big(20), 1080);
}

// Held keys on the box's own clock, which tests move by hand: the repeats land in the scene
// as further presses of the key.
TEST(Control, AHeldKeyRepeatsInTheSceneUntilLetGo) {
    CatalogPortal h;
    h.startToHome();
    RemoteControl remote(*h.portal);
    const auto now = std::chrono::steady_clock::now();
    // Both commands are given the same instant, so the length of the hold comes from the virtual
    // time that runFor passes between them.
    remote.run({ControlCommand::Kind::KeyDown, Key::Right}, now);
    h.portal->runFor(0.65); // the press, and repeats at 0.5 and 0.6 s
    remote.run({ControlCommand::Kind::KeyUp, Key::Right}, now);
    // Had the release not ended the hold, this further second would bring more repeats and the
    // focus would not match three presses.
    h.portal->runFor(1);
    EXPECT_EQ(focusIn(h.dump()), focusAfterPressing({Key::Right, Key::Right, Key::Right}));
}

TEST(Control, OffTheLoopbackNothingHappensWithoutTheToken) {
    ControlledPortal box("127.0.0.2:0");
    ASSERT_GT(box.port(), 0);
    const std::string file = box.portal->options.dataDir + "/" + kControlTokenFile;
    std::string token;
    std::getline(std::ifstream(file), token);
    ASSERT_EQ(token.size(), 64u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int shown = 0;
    for (const auto& line : box.portal->engine().log.captured()) shown += line.find(token) != std::string::npos;
    EXPECT_EQ(shown, 1) << "the new token is shown once, and nowhere else";
    EXPECT_TRUE(box.portal->engine().log.contains("control: made the token " + token + ", kept in " + file));

    const auto before = focusIn(box.portal->dump());
    const httplib::Headers refused[] = {
        {},
        {{"Authorization", "Bearer " + token.substr(0, 63)}},
        {{"Authorization", "Bearer " + token + "0"}},
        {{"Authorization", "bearer " + token}},
        {{"Authorization", token}},
        {{"Authorization", "Basic " + token}},
    };
    std::vector<int> statuses;
    std::vector<std::string> challenges;
    json device;
    int withToken = 0;
    box.serveWhile([&] {
        auto client = controlClient(box.port(), "127.0.0.2");
        for (const auto& headers : refused) {
            for (const char* path : {"/keypress/right", "/keydown/down"}) {
                auto res = client->Post(path, headers, "", "text/plain");
                statuses.push_back(res ? res->status : -1);
                challenges.push_back(res ? res->get_header_value("WWW-Authenticate") : "");
            }
            auto res = client->Get("/query/device", headers);
            statuses.push_back(res ? res->status : -1);
            EXPECT_TRUE(res && res->body.find("HomeScene") == std::string::npos) << "nothing is told either";
        }
        post(*client, "/keypress/right", withToken, {{"Authorization", "Bearer " + token}});
        device = getJson(*client, "/query/device", {{"Authorization", "Bearer " + token}});
    });
    EXPECT_EQ(statuses, std::vector<int>(statuses.size(), 401));
    EXPECT_EQ(challenges, std::vector<std::string>(challenges.size(), "Bearer realm=\"portal\""));
    EXPECT_EQ(withToken, 200);
    EXPECT_EQ(device["scene"], "HomeScene");
    EXPECT_EQ(focusIn(box.portal->dump()), focusAfterPressing({Key::Right})) << "only the request with the token ran";
    EXPECT_NE(focusIn(box.portal->dump()), before);
}

// With no token to ask for, the headers tell a page's request from a local tool's: a browser adds
// Origin to a cross-site POST by itself, and a page's script cannot take it off. Browsers send
// "null" for pages without a proper origin, such as sandboxed frames, so that value is refused as
// well.
TEST(Control, OnTheLoopbackWithoutATokenWhatAWebPageCouldSendIsRefused) {
    ControlledPortal box("0");
    ASSERT_GT(box.port(), 0);
    const auto before = focusIn(box.portal->dump());
    std::vector<int> statuses;
    box.serveWhile([&] {
        auto client = controlClient(box.port());
        const httplib::Headers pages[] = {
            {{"Origin", "http://example.com"}},
            {{"Origin", "null"}},
            {{"Host", "attacker.example:8091"}}, // a name of the page's, pointed at the loopback
        };
        for (const auto& headers : pages) {
            auto res = client->Post("/keypress/right", headers, "", "text/plain");
            statuses.push_back(res ? res->status : -1);
        }
    });
    EXPECT_EQ(statuses, (std::vector<int>{403, 403, 403}));
    EXPECT_EQ(focusIn(box.portal->dump()), before);
}

TEST(Control, KeysAreAnsweredWhileAFloodOfConnectionsSitsIdleOrHalfSent) {
    ControlledPortal box("127.0.0.1:0");
    ASSERT_GT(box.port(), 0);
    std::vector<Key> keys;
    // Gives right, right, left four times over.
    for (int i = 0; i < 12; ++i) keys.push_back(i % 3 == 2 ? Key::Left : Key::Right);
    std::vector<int> statuses;
    std::vector<int> flood;
    box.serveWhile([&] {
        // Far more connections than the server keeps or has workers: silent ones, and ones
        // that send the start of a header and then nothing.
        for (int i = 0; i < 300; ++i) {
            const int fd = connectTcp(box.port());
            if (fd < 0) continue;
            // The blank line that ends a header is never sent, so these requests, every second one
            // of the 300, stay incomplete.
            if (i % 2) sendBytes(fd, "POST /keypress/right HTTP/1.1\r\nHost: 127.0.0.1\r\n");
            flood.push_back(fd);
        }
        auto client = controlClient(box.port());
        for (Key key : keys) {
            int status = 0;
            post(*client, std::string("/keypress/") + engine::keyName(key), status);
            statuses.push_back(status);
            // More arrive between the keys.
            for (int i = 0; i < 10; ++i)
                if (const int fd = connectTcp(box.port()); fd >= 0) flood.push_back(fd);
        }
    });
    // Failed connects are skipped, and the first loop opens 300 at most, so more than 300 means
    // that some of those made between the keys got through too.
    EXPECT_GT(flood.size(), 300u);
    EXPECT_EQ(statuses, std::vector<int>(keys.size(), 200));
    EXPECT_EQ(focusIn(box.portal->dump()), focusAfterPressing(keys)) << "no half-sent key ran";
    // Closed only now, so that the connections weigh on the server for as long as the keys are
    // being sent.
    for (int fd : flood) ::close(fd);
}

// Clients that pipeline screenshot requests and never read the answers, as any program on
// the box can on the loopback, where no token is asked: each holds no worker while its
// answer waits, is answered one request at a time, and is dropped once its answer is late;
// another client's keys are answered all along, neither refused nor left to time out.
TEST(Control, KeysAreAnsweredWhileClientsPipelineScreenshotsAndNeverReadThem) {
    ControlledPortal box("127.0.0.1:0");
    ASSERT_GT(box.port(), 0);
    const std::vector<Key> keys = {Key::Right, Key::Right, Key::Left, Key::Down, Key::Right, Key::Up};
    std::vector<int> statuses;
    std::vector<int> readers;
    box.serveWhile([&] {
        std::string pipelined;
        for (int i = 0; i < 20; ++i) pipelined += "GET /query/screenshot.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int i = 0; i < 20; ++i)
            if (const int fd = connectTcp(box.port()); fd >= 0) {
                sendBytes(fd, pipelined);
                readers.push_back(fd);
            }
        auto client = controlClient(box.port());
        client->set_read_timeout(10, 0); // well past the server's own wait for the UI thread
        for (Key key : keys) {
            int status = 0;
            post(*client, std::string("/keypress/") + engine::keyName(key), status);
            statuses.push_back(status);
        }
    });
    EXPECT_EQ(readers.size(), 20u);
    EXPECT_EQ(statuses, std::vector<int>(keys.size(), 200));
    EXPECT_EQ(focusIn(box.portal->dump()), focusAfterPressing(keys));
    for (int fd : readers) ::close(fd);
}

TEST(Control, MalformedRequestsAreRefusedAndThePortalGoesOn) {
    ControlledPortal box("127.0.0.1:0");
    ASSERT_GT(box.port(), 0);
    struct Case {
        std::string what, bytes, status; // the status line the reply starts with
    };
    const Case cases[] = {
        {"no request line", "GARBAGE\r\n\r\n", "HTTP/1.1 400"},
        {"a NUL in the path", std::string("POST /keypress/ri") + '\0' + "ght HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 400"},
        {"an unknown method", "BREW /keypress/right HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 400"},
        // Not much beyond, so that the server has read it all when it hangs up: unread bytes
        // would make the kernel reset the connection, which can lose the reply.
        {"a header beyond the limit", "GET /query/ui HTTP/1.1\r\nX: " + std::string(9000, 'a'), "HTTP/1.1 431"},
        {"a body beyond the limit",
         "POST /keypress/right HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n",
         "HTTP/1.1 413"},
        // Read as a length larger than any body taken.
        {"a negative length", "POST /keypress/right HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -5\r\n\r\n",
         "HTTP/1.1 413"},
        {"a key with no name", "POST /keypress/%zz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 404"},
        // Headers that two servers could read as two different requests: both refused
        // before anything runs, or the second request hidden in the first would press a key.
        {"two lengths that disagree",
         "POST /keypress/right HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nContent-Length: 40\r\n\r\n"
         "POST /keypress/up HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "HTTP/1.1 400"},
        {"a header line without a colon",
         "POST /keypress/right HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length 5\r\n\r\nhello", "HTTP/1.1 400"},
        // What `curl -X POST` sends: no body and no length; it is a request like any other.
        {"no body and no length", "POST /keypress/down HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 200"},
    };
    std::vector<std::string> got;
    json device;
    int status = 0;
    box.serveWhile([&] {
        for (const auto& c : cases) {
            const int fd = connectTcp(box.port());
            sendBytes(fd, c.bytes);
            ::shutdown(fd, SHUT_WR);
            got.push_back(readToEnd(fd));
            ::close(fd);
        }
        auto client = controlClient(box.port());
        post(*client, "/keypress/right", status);
        device = getJson(*client, "/query/device");
    });
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].substr(0, cases[i].status.size()), cases[i].status) << cases[i].what << ": " << got[i];
    EXPECT_EQ(status, 200);
    EXPECT_EQ(device["scene"], "HomeScene");
    EXPECT_EQ(focusIn(box.portal->dump()), focusAfterPressing({Key::Down, Key::Right}));
}

TEST(Control, APortInUseIsLoggedAndThePortalRunsWithoutTheServer) {
    CatalogPortal taken;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    const int port = ntohs(addr.sin_port);

    Options o = taken.portal->options;
    o.control = std::to_string(port);
    o.dataDir += "-second";
    Portal portal(o);
    portal.engine().log.setStderr(false);
    portal.engine().log.startCapture();
    portal.start();
    portal.runFor(3.05);
    ::close(fd);
    EXPECT_EQ(portal.controlPort(), -1);
    EXPECT_TRUE(portal.engine().log.contains("control: not started: cannot listen on http://127.0.0.1:" +
                                               std::to_string(port)));
    EXPECT_EQ(portal.engine().director.runningScene()->name(), "HomeScene");
}
