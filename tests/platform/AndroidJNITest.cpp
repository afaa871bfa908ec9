/*
 * Runs the bridge that hands a play text to a player and checks what reaches that player and what
 * gets logged. The external program is a small script written to a temporary folder, which records
 * its arguments and environment in a file that the test waits for. Players run as separate
 * processes, so tests that follow one to its end call `poll()` until nothing is running; polling
 * is what collects ended players, logs their status and reports their end. Other cases put a
 * recording object in the place of the program, or a made-up folder in the place of the system's
 * network interfaces.
 */
#include "platform/AndroidJNI.h"
#include "platform/InProcessPlayer.h"

#include "PlayerScript.h"
#include "TempDir.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using platform::AndroidJNI;

namespace {

using testing_support::kRecordingPlayer;

// Waits up to 2000 × 5 ms, about ten seconds, then reads whatever is there; a file that never came
// gives an empty string, so the caller's comparison fails instead of hanging. Existence is the
// only signal, so the player has to put its record in place complete.
std::string waitForFile(const std::string& path) {
    for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AndroidJNITest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.setStderr(false);
        log_.startCapture();
        player_ = dir_.file("player.sh");
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before it is started; Linux refuses to execute a file still open for writing.
        std::ofstream(player_) << kRecordingPlayer;
        ::chmod(player_.c_str(), 0755);
    }

    bool logged(const std::string& part) const {
        for (const auto& line : log_.captured())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Bridges are locals of the test bodies, so the folder and the log outlive them.
    TempDir dir_;
    engine::Log log_;
    std::string player_;
};

TEST_F(AndroidJNITest, PlayVodPassesTheAddressLastAndTheTextInTheEnvironment) {
    AndroidJNI bridge(log_);
    const std::string record = dir_.file("vod.txt");
    // Two spaces and a tab separate the words: runs of whitespace split the command and leave no
    // empty arguments. The record path must therefore contain no whitespace itself.
    bridge.setPlayerCommand(player_ + "  " + record + "\t--fs");
    // The address stops at the space, so `?t=a b` is passed as `?t=a`, and the second address
    // under `alt` is ignored. The environment still carries the text whole.
    const std::string text = R"({"data":{"name":"第一集","url":"http://127.0.0.1:9/v/1.m3u8?t=a b"},"alt":"https://x/2"})";
    bridge.playVod(text);
    EXPECT_EQ(waitForFile(record), "arg:" + record + "\narg:--fs\narg:http://127.0.0.1:9/v/1.m3u8?t=a\ntext:" + text +
                                       "\nlist:\n");
}

TEST_F(AndroidJNITest, PlayLiveAlsoPassesTheListAndTextWithoutAddressAddsNoArgument) {
    AndroidJNI bridge(log_);
    const std::string record = dir_.file("live.txt");
    bridge.setPlayerCommand(player_ + " " + record);
    // Shell syntax in the text has to arrive literally, which shows that no shell expands it on
    // the way.
    bridge.playLive(R"({"data":"no address; $(touch pwned) `x`"})", R"({"data":[{"id":1}]})");
    EXPECT_EQ(waitForFile(record), "arg:" + record + "\ntext:{\"data\":\"no address; $(touch pwned) `x`\"}\nlist:" +
                                       R"({"data":[{"id":1}]})" + "\n");
    // `touch pwned` names a relative path, so both the temporary folder and the working directory
    // are checked.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("pwned")));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(AndroidJNITest, EndedPlayersAreReaped) {
    AndroidJNI bridge(log_);
    bridge.setPlayerCommand(player_ + " " + dir_.file("a.txt"));
    bridge.playVod("http://127.0.0.1/a");
    // The record shows that the player has started, not that it has exited, hence the polling
    // below.
    waitForFile(dir_.file("a.txt"));
    std::size_t running = 1;
    for (int i = 0; i < 2000 && running > 0; ++i) {
        running = bridge.poll();
        if (running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(running, 0u);
}

// How each player ended is logged once it has been collected: a player that cannot open
// what it was given exits at once with a failure.
TEST_F(AndroidJNITest, HowAPlayerEndedIsLogged) {
    // The logged line names the program without its options: `false --fs` appears as `false`.
    struct Case {
        const char* command;
        const char* line;
    } cases[] = {{"true", "AndroidJNI: player true exited with status 0"},
                 {"false --fs", "AndroidJNI: player false exited with status 1"}};
    for (const auto& c : cases) {
        log_.clearCapture();
        AndroidJNI bridge(log_);
        bridge.setPlayerCommand(c.command);
        bridge.playVod("http://127.0.0.1/a");
        for (int i = 0; i < 2000 && bridge.poll() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Comparing the whole capture also proves that a successful start logs nothing.
        EXPECT_EQ(log_.captured(), std::vector<std::string>{c.line}) << c.command;
        bridge.poll();
        EXPECT_EQ(log_.captured().size(), 1u) << "logged once";
    }
}

TEST_F(AndroidJNITest, WithoutAPlayerOrWithABrokenOneThePlayIsOnlyLogged) {
    struct Case {
        const char* command;
        const char* expectedLine;
    };
    // A command of blanks counts as none. The last two fail by path and by bare name, and the
    // failure is logged before `playVod` returns, with nothing left to poll.
    const Case cases[] = {
        {"", "AndroidJNI: no player is configured, would play http://127.0.0.1/v.mp4"},
        {"   ", "AndroidJNI: no player is configured, would play http://127.0.0.1/v.mp4"},
        {"/nonexistent-folder-for-portal-test/player --fs", "AndroidJNI: player /nonexistent-folder-for-portal-test/player failed to start"},
        {"portal-test-no-such-player", "AndroidJNI: player portal-test-no-such-player failed to start"},
    };
    for (const auto& c : cases) {
        log_.clearCapture();
        AndroidJNI bridge(log_);
        bridge.setPlayerCommand(c.command);
        bridge.playVod(R"({"url":"http://127.0.0.1/v.mp4"})");
        EXPECT_TRUE(logged(c.expectedLine)) << c.command;
        EXPECT_EQ(bridge.poll(), 0u) << c.command;
    }
}

// Without a command, or with the built-in player's name, the plays go to the player inside
// the portal when there is one; any other command starts that program and the portal hears
// when it has ended (to take the screen back), once.
TEST_F(AndroidJNITest, PlaysGoToTheInProcessPlayerUnlessAProgramIsNamed) {
    struct Recorder : platform::InProcessPlayer {
        std::vector<std::string> plays;
        void playVod(const std::string& text) override { plays.push_back("vod " + text); }
        void playLive(const std::string& text, const std::string& list) override {
            plays.push_back("live " + text + " " + list);
        }
    };
    struct Case {
        std::string command;
        bool inProcess;
        bool programRuns;
    } cases[] = {{"", true, false},
                 {"builtin", true, false},
                 {"  builtin ", true, false},
                 {"true", false, true},
                 {"builtin --fs", false, false}}; // a program of that name, which is not there
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Declared before the bridge, which is given a pointer to one and a callback that refers
        // to the other, so both outlive it.
        Recorder recorder;
        int ended = 0;
        AndroidJNI bridge(log_);
        bridge.setInProcessPlayer(&recorder);
        bridge.setPlayerEnded([&] { ++ended; });
        bridge.setPlayerCommand(c.command);
        bridge.playVod("http://127.0.0.1/a");
        bridge.playLive("http://127.0.0.1/b", "[1]");
        for (int i = 0; i < 2000 && bridge.poll() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        bridge.poll();
        if (c.inProcess) {
            EXPECT_EQ(recorder.plays, (std::vector<std::string>{"vod http://127.0.0.1/a", "live http://127.0.0.1/b [1]"}));
            EXPECT_EQ(ended, 0);
        } else {
            EXPECT_TRUE(recorder.plays.empty());
            // Two plays of `true` may be reported as one end or two, so the count is only bounded;
            // a program that never started reports none.
            EXPECT_EQ(ended > 0, c.programRuns);
            EXPECT_LE(ended, 2);
        }
    }
    log_.clearCapture();
    AndroidJNI alone(log_); // the name alone, and no player inside: only logged
    alone.setPlayerCommand("builtin");
    alone.playVod("http://127.0.0.1/c");
    EXPECT_TRUE(logged("AndroidJNI: no player is configured, would play http://127.0.0.1/c"));
}

TEST_F(AndroidJNITest, DeviceIdIsTheFirstRealHardwareAddressOrTheConfiguredId) {
    auto net = dir_.path() / "net";
    // Zero and empty addresses are passed over. `wlan0` is created before `eth0`, yet `eth0` is
    // expected, so the choice must not follow the order of creation.
    const std::pair<const char*, const char*> interfaces[] = {
        {"lo", "00:00:00:00:00:00"}, {"dummy0", "00:00:00:00:00:00"}, {"tun0", ""},
        {"wlan0", "cc:cc:cc:cc:cc:cc"}, {"eth0", "aa:bb:cc:dd:ee:ff"},
    };
    for (auto [name, address] : interfaces) {
        std::filesystem::create_directories(net / name);
        // The newline must not show up in the returned id.
        std::ofstream(net / name / "address") << address << "\n";
    }
    AndroidJNI bridge(log_);
    bridge.setNetClassDir(net.string());
    EXPECT_EQ(bridge.getDeviceImei(), "aa:bb:cc:dd:ee:ff");
    // A configured id wins even after an address has already been returned.
    bridge.setDeviceId("box-17");
    EXPECT_EQ(bridge.getDeviceImei(), "box-17");

    AndroidJNI bare(log_);
    bare.setNetClassDir((dir_.path() / "no-such-folder").string());
    EXPECT_EQ(bare.getDeviceImei(), "");
}

} // namespace
