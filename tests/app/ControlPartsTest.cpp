#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "HeadlessEngine.h"
#include "ParseOptions.h"
#include "app/ControlAddress.h"
#include "app/ControlRequest.h"
#include "app/ControlServer.h"
#include "app/ControlToken.h"
#include "app/HeldKey.h"
#include "app/UiInbox.h"
#include "platform/AtomicFile.h"

namespace {

using engine::Key;
using Kind = ControlCommand::Kind;

TEST(ControlAddress, IsAPortWithAnOptionalAddress) {
    struct Case {
        const char* text;
        const char* host; // null: refused
        int port;
        bool loopbackOnly;
        const char* url;
    } cases[] = {
        {"8091", "127.0.0.1", 8091, true, "http://127.0.0.1:8091"},
        {"0", "127.0.0.1", 0, true, "http://127.0.0.1:0"},
        {"0.0.0.0:8091", "0.0.0.0", 8091, false, "http://0.0.0.0:8091"},
        {"127.0.0.2:1", "127.0.0.2", 1, false, "http://127.0.0.2:1"},
        {"[::1]:65535", "::1", 65535, true, "http://[::1]:65535"},
        {"[::]:80", "::", 80, false, "http://[::]:80"},
        // A name is resolved by the system: it may point anywhere, so it asks for a token.
        {"localhost:8091", "localhost", 8091, false, "http://localhost:8091"},
        {"", nullptr, 0, false, ""},
        {"65536", nullptr, 0, false, ""},
        {"-1", nullptr, 0, false, ""},
        {"80x", nullptr, 0, false, ""},
        {":8091", nullptr, 0, false, ""},
        {"127.0.0.1:", nullptr, 0, false, ""},
        {"::1:8091", nullptr, 0, false, ""},
        {"[::1]", nullptr, 0, false, ""},
        {"[evil/x]:80", nullptr, 0, false, ""},
        {"a b:80", nullptr, 0, false, ""},
    };
    for (const auto& c : cases) {
        const auto address = parseControlAddress(c.text);
        ASSERT_EQ(address.has_value(), c.host != nullptr) << c.text;
        // A refused row ends here, so its port, loopbackOnly and url values are fillers that
        // nothing compares.
        if (!address) continue;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->loopbackOnly(), c.loopbackOnly) << c.text;
        // The port is passed in because port 0 asks the system for a free one, and the real number
        // is known only once the server listens.
        EXPECT_EQ(address->url(address->port), c.url) << c.text;
    }
}

TEST(ControlAddress, TheOptionsRefuseABadAddressOrAShortToken) {
    const auto fine = parse({"--control", "8091", "--control-token", "0123456789abcdef"});
    EXPECT_EQ(fine.error, "");
    EXPECT_EQ(fine.options.control, "8091");
    EXPECT_EQ(parse({}, {{"PORTAL_CONTROL", "0.0.0.0:1"}}).options.control, "0.0.0.0:1");
    EXPECT_EQ(parse({}).options.control, "") << "off unless asked for";

    EXPECT_EQ(parse({"--control", "box"}).error,
              "the control address (--control, PORTAL_CONTROL) must be [ADDR:]PORT (for example 8091, "
              "0.0.0.0:8091 or [::1]:8091), not \"box\"");
    EXPECT_EQ(parse({"--control", "8091"}, {{"PORTAL_CONTROL_TOKEN", "short"}}).error,
              "the control token (--control-token, PORTAL_CONTROL_TOKEN) must have at least 16 characters");
}

// Three outcomes are told apart: 200 carries a command, 405 means the path is known but the method
// is wrong and lists the methods that would do, and 404 means the path names nothing. Matching is
// exact, so "Right" with a capital, a missing key name, a further segment or a trailing slash each
// give 404.
TEST(ControlRequest, MethodAndPathNameTheCommand) {
    struct Case {
        const char* method;
        const char* path;
        int status;
        Kind kind;
        Key key;
        const char* allow;
    } cases[] = {
        {"POST", "/keypress/right", 200, Kind::KeyPress, Key::Right, ""},
        {"POST", "/keypress/back", 200, Kind::KeyPress, Key::Back, ""},
        {"POST", "/keydown/up", 200, Kind::KeyDown, Key::Up, ""},
        {"POST", "/keyup/menu", 200, Kind::KeyUp, Key::Menu, ""},
        {"GET", "/query/ui", 200, Kind::Ui, Key::Enter, ""},
        {"HEAD", "/query/screenshot.png", 200, Kind::Screenshot, Key::Enter, ""},
        {"GET", "/query/device", 200, Kind::Device, Key::Enter, ""},
        {"GET", "/keypress/right", 405, Kind::Device, Key::Enter, "POST"},
        {"POST", "/query/ui", 405, Kind::Device, Key::Enter, "GET, HEAD"},
        {"DELETE", "/query/device", 405, Kind::Device, Key::Enter, "GET, HEAD"},
        {"POST", "/keypress/Right", 404, Kind::Device, Key::Enter, ""},
        {"POST", "/keypress/", 404, Kind::Device, Key::Enter, ""},
        {"POST", "/keypress/right/again", 404, Kind::Device, Key::Enter, ""},
        {"GET", "/query/ui/", 404, Kind::Device, Key::Enter, ""},
        {"GET", "/", 404, Kind::Device, Key::Enter, ""},
    };
    for (const auto& c : cases) {
        const ControlRoute route = routeControlRequest(c.method, c.path);
        const std::string what = std::string(c.method) + " " + c.path;
        EXPECT_EQ(route.status, c.status) << what;
        EXPECT_EQ(route.allow, c.allow) << what;
        // Fatal on a mismatch, because the checks below dereference the command.
        ASSERT_EQ(route.command.has_value(), c.status == 200) << what;
        if (!route.command) {
            EXPECT_FALSE(route.error.empty()) << what;
            continue;
        }
        EXPECT_EQ(route.command->kind, c.kind) << what;
        // Queries carry no meaningful key, so the Key::Enter in their rows is never compared.
        if (c.kind == Kind::KeyPress || c.kind == Kind::KeyDown || c.kind == Kind::KeyUp) {
            EXPECT_EQ(route.command->key, c.key) << what;
        }
    }
}

// The "data" folder is only named here, not created, so the first test also shows that
// controlTokenFor makes the folder it needs. The network address is not loopback-only, which is
// what makes a token necessary.
struct TokenFolder : ::testing::Test {
    std::string dir = testing_support::temporaryDir(testing_support::currentTestName()) + "/data";
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string file = dir + "/" + kControlTokenFile;
    ControlAddress network = *parseControlAddress("0.0.0.0:8091");
};

TEST_F(TokenFolder, IsMadeOnceReadableByItsOwnerAloneAndReadBackAfter) {
    const ControlToken first = controlTokenFor(network, "", dir);
    ASSERT_EQ(first.error, "");
    EXPECT_TRUE(first.made);
    EXPECT_EQ(first.file, file);
    EXPECT_EQ(first.value.size(), 64u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that stat reports along with the permissions, leaving read
    // and write for the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The second call finds the file left by the first and returns its value instead of making a
    // new one.
    const ControlToken again = controlTokenFor(network, "", dir);
    EXPECT_FALSE(again.made) << "shown in the log only when made";
    EXPECT_EQ(again.value, first.value);

    const std::string other = std::filesystem::path(dir).parent_path() / "other";
    EXPECT_NE(controlTokenFor(network, "", other).value, first.value) << "each box has its own";
}

TEST_F(TokenFolder, AGivenTokenWinsAndOnlyTheLoopbackGoesWithout) {
    // A given token is used as it is and reports no file, whether the address is on the network or
    // the loopback.
    const ControlToken given = controlTokenFor(network, "a-token-of-my-own", dir);
    EXPECT_EQ(given.value, "a-token-of-my-own");
    EXPECT_TRUE(given.file.empty());
    EXPECT_EQ(controlTokenFor(*parseControlAddress("[::1]:1"), "a-token-of-my-own", dir).value, "a-token-of-my-own");
    for (const char* loopback : {"8091", "127.0.0.1:8091", "[::1]:8091"})
        EXPECT_EQ(controlTokenFor(*parseControlAddress(loopback), "", dir).value, "") << loopback;
    // Checked last so that it covers each call above, with a given token or with none on the
    // loopback.
    EXPECT_FALSE(std::filesystem::exists(file)) << "no file where none is needed";
}

TEST_F(TokenFolder, AFileThatHoldsNoTokenIsReplaced) {
    // The damaged file is written before controlTokenFor has had a chance to make the folder.
    std::filesystem::create_directories(dir);
    // Two of these hold no characters at all, one is under the 16 character minimum, and one is
    // long enough but contains spaces. Each pass overwrites the good token that the pass before
    // left behind.
    for (const char* damaged : {"", "\n", "short\n", "has a space in it somewhere\n"}) {
        ASSERT_TRUE(platform::writeFileAtomically(file, damaged));
        const ControlToken token = controlTokenFor(network, "", dir);
        EXPECT_TRUE(token.made) << damaged;
        EXPECT_EQ(token.value.size(), 64u) << damaged;
    }
    // The line ending is stripped, carriage return included, and the 19 characters before it are
    // kept as the token.
    ASSERT_TRUE(platform::writeFileAtomically(file, "0123456789abcdefXYZ\r\n"));
    EXPECT_EQ(controlTokenFor(network, "", dir).value, "0123456789abcdefXYZ") << "one an operator wrote in";
}

// A held key on the engine's clock: tests move it by hand.
struct Held : ::testing::Test {
    // Declared first because held is built on its engine, and so destroyed last, after held is
    // gone.
    testing_support::HeadlessEngine box;
    std::vector<double> repeats; // when each repeat came
    HeldKey held{box.engine, [this](Key) { repeats.push_back(box.clock.seconds()); }};

    double start = box.clock.seconds();
    // Times are relative to the start and rounded to the millisecond, so that small floating point
    // errors from stepping the clock don't break exact comparison: 0.6000001 becomes
    // round(600.0001) / 1000 = 0.6.
    std::vector<double> since() const {
        std::vector<double> out;
        for (double t : repeats) out.push_back(std::round((t - start) * 1000) / 1000);
        return out;
    }
};

TEST_F(Held, RepeatsAfterADelayAtAFixedRateUntilLetGo) {
    held.hold(Key::Right);
    box.run(0.45);
    EXPECT_TRUE(repeats.empty()) << "a short press does not repeat";
    // The clock now stands at 0.85 s: the first repeat came at 0.5 and the others 0.1 apart, with
    // the next one not due until 0.9.
    box.run(0.4);
    EXPECT_EQ(since(), (std::vector<double>{0.5, 0.6, 0.7, 0.8}));
    EXPECT_FALSE(held.release(Key::Left)) << "another key is not the one held";
    EXPECT_TRUE(held.release(Key::Right));
    box.run(2);
    EXPECT_EQ(repeats.size(), 4u);
    EXPECT_EQ(held.held(), std::nullopt);
}

TEST_F(Held, HoldingAnotherKeyOrTheSameAgainStartsOver) {
    std::vector<Key> keys;
    // A second HeldKey on the same engine, because the fixture's own records when a repeat came
    // but not which key it was for.
    HeldKey two{box.engine, [&](Key k) { keys.push_back(k); }};
    two.hold(Key::Up);
    box.run(0.3);
    // Down goes in at 0.3 s, so its first repeat is due at 0.8. The run to 0.75 stays silent,
    // though Up alone would have repeated at 0.5, and the run to 0.85 brings exactly one.
    two.hold(Key::Down);
    box.run(0.45);
    EXPECT_TRUE(keys.empty()) << "the delay counts from the last key down";
    box.run(0.1);
    EXPECT_EQ(keys, std::vector<Key>{Key::Down});
    // Up was replaced by Down, so its late key-up changes nothing and Down stays held.
    EXPECT_FALSE(two.release(Key::Up));
    EXPECT_EQ(two.held(), Key::Down);
}

TEST_F(Held, AKeyNeverLetGoIsLetGoAfterTheLongestHold) {
    held.hold(Key::Down);
    box.run(HeldKey::kMaxHold + 5);
    ASSERT_FALSE(repeats.empty());
    EXPECT_LT(repeats.back() - start, HeldKey::kMaxHold);
    // Repeats are 0.1 s apart, so the last one must fall within 0.2 s of the limit: this shows
    // that the key went on repeating until it was let go.
    EXPECT_GT(repeats.back() - start, HeldKey::kMaxHold - 0.2);
    EXPECT_EQ(held.held(), std::nullopt);
    EXPECT_TRUE(box.engine.log.contains("control: the down key was let go after 30 s held without a key-up"));
}

TEST(UiInbox, RunsJobsInOrderOnTheThreadThatAsksAndAPostWakesItsSleep) {
    UiInbox inbox;
    std::vector<int> ran;
    inbox.post([&] { ran.push_back(1); });
    inbox.post([&] { ran.push_back(2); });
    EXPECT_TRUE(inbox.runPosted());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // A job is taken out when it runs, so a second call finds nothing and says so.
    EXPECT_FALSE(inbox.runPosted());

    // Posted from elsewhere while the UI thread sleeps: the sleep ends with the post, not
    // with its hour (a broken wake shows as a test that never ends).
    std::thread poster([&] { inbox.post([&] { ran.push_back(3); }); });
    // The post may come before this sleep begins or during it, and has to end it in both cases.
    inbox.waitFor(std::chrono::hours(1));
    poster.join();
    // The job runs here and not on the posting thread, so ran is touched by one thread only.
    EXPECT_TRUE(inbox.runPosted());
    EXPECT_EQ(ran.back(), 3);
}

} // namespace

namespace {

// A control server whose UI thread is the test's: it runs the inbox only when the test says.
struct IdleUi {
    UiInbox inbox;
    int ran = 0;
    // Declared after the inbox it refers to, so the server is destroyed first.
    std::unique_ptr<ControlServer> server;
    int port = -1;

    // Port 0 lets the system choose a free port, so tests running side by side don't collide. The
    // handler captures this, so the object has to stay where it was built.
    explicit IdleUi(std::chrono::milliseconds uiWait) {
        server = std::make_unique<ControlServer>(ControlServer::Settings{*parseControlAddress("0"), "", uiWait}, inbox,
                                                 [this](const ControlCommand&, ControlServer::TimePoint) {
                                                     ++ran;
                                                     return ControlReply{};
                                                 });
        port = server->start(nullptr);
    }
    // Blocks until the server answers, and gives -1 when no response came at all.
    int press() {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        auto res = client.Post("/keypress/enter");
        return res ? res->status : -1;
    }
};

} // namespace

// press blocks the only thread that could run the inbox, so the 100 ms wait must run out. The job
// is still in the inbox afterwards, and running it must skip the handler: otherwise a key would
// act after its sender was told 503.
TEST(ControlServer, ARequestTheUiThreadDoesNotTakeUpInTimeIsAnswered503AndNeverRuns) {
    IdleUi ui(std::chrono::milliseconds(100));
    ASSERT_GT(ui.port, 0);
    EXPECT_EQ(ui.press(), 503); // the UI thread is this one, busy with the request itself
    EXPECT_TRUE(ui.inbox.runPosted()) << "it was handed over";
    EXPECT_EQ(ui.ran, 0) << "and never ran once given up";
}

TEST(ControlServer, StoppingAnswersWhatWaitsForTheUiThread) {
    IdleUi ui(std::chrono::hours(1));
    ASSERT_GT(ui.port, 0);
    int status = 0;
    // On its own thread, because press returns only with the answer and this thread has to call
    // stop meanwhile.
    std::thread client([&] { status = ui.press(); });
    ui.inbox.waitFor(std::chrono::hours(1)); // until the request has been handed over
    ui.server->stop();
    // The join comes before status is read, since the other thread writes it.
    client.join();
    EXPECT_EQ(status, 503);
    ui.inbox.runPosted();
    EXPECT_EQ(ui.ran, 0);
}
