/*
 * Follows the player preferences from their stored text to the command line of the player.
 * readChoices turns a stored list into option numbers that count from 1, each play hands the
 * matching names and values to the bridge as environment variables, and the wrapper script
 * translates those into the options of the player it starts. The tests take these stages in turn,
 * the last one with the real bridge and the real script.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <thread>

#include "ServiceBox.h"
#include "service/PlayerPreferences.h"
#include "service/VlcPlugin.h"

namespace {

using Environment = platform::AndroidJNI::Environment;

// Sorted by name, so that comparisons do not depend on the order in which the variables were
// added.
std::map<std::string, std::string> asMap(const Environment& environment) {
    return {environment.begin(), environment.end()};
}

// A box whose user defaults are open in its data folder, as start-up leaves them.
struct PreferencesBox : ServiceBox {
    PreferencesBox() : ServiceBox("http://127.0.0.1:1") {
        openStorage();
        userDefault.open(dataDir() + "/" + platform::UserDefault::kFileName);
    }
};

TEST(PlayerPreferences, StoredListsThatAreNotAWholePanelReadAsItsDefaults) {
    // Panels 1 and 2 exist; other numbers give a null pointer, as checked for 0 and 3 at the end,
    // so a number that is not fixed has to be tested before it is dereferenced.
    const service::PreferencePanel& video = *service::preferencePanel(1);
    struct Case {
        const char* stored;
        std::vector<int> read;
    } cases[] = {
        {"[3,2,4,2]", {3, 2, 4, 2}},
        {"[3,2,4,2,9]", {3, 2, 4, 2}}, // what follows the panel's options is not looked at
        {"[3,2,4]", {1, 1, 1, 1}},     // short
        {"[5,1,1,1]", {1, 1, 1, 1}},   // beyond the option's four values
        {"[1,3,1,1]", {1, 1, 1, 1}},   // beyond 解码's two
        {"[0,1,1,1]", {1, 1, 1, 1}},
        {"[1.5,1,1,1]", {1, 1, 1, 1}},
        {"[\"2\",1,1,1]", {1, 1, 1, 1}},
        {"{\"a\":1}", {1, 1, 1, 1}},
        {"[1,1,", {1, 1, 1, 1}},
        {"", {1, 1, 1, 1}},
    };
    // A list is taken whole or not at all. "[3,2,4]" lacks the fourth choice, so its three valid
    // numbers are dropped too and the result is 1,1,1,1. In the same way the single 3 in
    // "[1,3,1,1]" resets the whole panel.
    for (const auto& c : cases) {
        PreferencesBox b;
        b.userDefault.setString("Upcontent1", c.stored);
        EXPECT_EQ(service::readChoices(b.userDefault, video), c.read) << c.stored;
        // Reading changes nothing that is stored.
        EXPECT_EQ(b.userDefault.getString("Upcontent1"), c.stored);
    }
    EXPECT_EQ(service::preferencePanel(0), nullptr);
    EXPECT_EQ(service::preferencePanel(3), nullptr);
    EXPECT_EQ(service::choicesText({2, 1, 4, 1}), "[2,1,4,1]");
}

TEST(PlayerPreferences, EveryPlayCarriesTheChoicesAsTheyAreAtThatMoment) {
    PreferencesBox b;
    // Nothing stored yet: every option on its first value.
    b.vlcPlugin.playVod("{\"url\":\"http://v/1\"}");
    // The choices change between two plays on the same objects, so values remembered from the
    // first play would show up in the second.
    b.userDefault.setString("Upcontent1", "[3,2,2,2]");
    b.userDefault.setString("Upcontent2", "[4,2,2]");
    b.vlcPlugin.playLive("{\"url\":\"http://v/live\"}", "[]");
    ASSERT_EQ(b.bridge->environments.size(), 2u);
    EXPECT_EQ(asMap(b.bridge->environments[0]), (std::map<std::string, std::string>{
                                                    {"PORTAL_VIDEO_ASPECT", "full"},
                                                    {"PORTAL_DECODING", "hardware"},
                                                    {"PORTAL_QUALITY", "sd"},
                                                    {"PORTAL_SKIP_OPENING", "yes"},
                                                    {"PORTAL_CONTENT_VIDEO_ASPECT", "full"},
                                                    {"PORTAL_CONTENT_DECODING", "hardware"},
                                                    {"PORTAL_SOURCE_SWITCH", "auto"},
                                                }));
    // Each play carries both panels, whichever kind it is. The first list, 3,2,2,2, gives 16:9,
    // software, hd and no; the second, 4,2,2, gives 4:3, software and manual.
    EXPECT_EQ(asMap(b.bridge->environments[1]), (std::map<std::string, std::string>{
                                                    {"PORTAL_VIDEO_ASPECT", "16:9"},
                                                    {"PORTAL_DECODING", "software"},
                                                    {"PORTAL_QUALITY", "hd"},
                                                    {"PORTAL_SKIP_OPENING", "no"},
                                                    {"PORTAL_CONTENT_VIDEO_ASPECT", "4:3"},
                                                    {"PORTAL_CONTENT_DECODING", "software"},
                                                    {"PORTAL_SOURCE_SWITCH", "manual"},
                                                }));
}

// The shipped wrapper, started by the real bridge, turns the preferences into the
// options of the player it starts; here stand-ins named like the players record them.
TEST(PlayerPreferences, TheWrapperGivesTheStockPlayersTheirOwnOptions) {
    // mpv's window covers the display from its corner, also without a window manager.
    const std::string kCover = "--geometry=100%x100%+0+0 --no-border --no-keepaspect-window";
    // Shows that the script goes by the player's name. Choice 1 for the aspect becomes
    // --keepaspect=no for mpv and no option at all for vlc, while an unknown player gets only the
    // arguments it was configured with.
    struct Case {
        const char* player;
        const char* video; // Upcontent1
        std::string arguments;
    } cases[] = {
        {"mpv", "[3,2,1,1]",
         "--hwdec=no --video-aspect-override=16:9 " + kCover + " --fs http://v/1.m3u8"},
        {"mpv", "[1,1,1,1]", "--hwdec=auto-safe --keepaspect=no " + kCover + " --fs http://v/1.m3u8"},
        {"vlc", "[4,1,1,1]", "--avcodec-hw=any --aspect-ratio=4:3 --fs http://v/1.m3u8"},
        {"vlc", "[1,2,1,1]", "--avcodec-hw=none --fs http://v/1.m3u8"},
        {"otherplayer", "[3,2,1,1]", "--fs http://v/1.m3u8"},
    };
    for (const auto& c : cases) {
        PreferencesBox b;
        const std::string dir = b.dataDir() + "/bin";
        std::filesystem::create_directories(dir);
        const std::string player = dir + "/" + c.player, record = dir + "/args.txt";
        std::ofstream(player) << "#!/bin/sh\necho \"$@\" > '" << record << "'\n";
        ::chmod(player.c_str(), 0755);
        // Puts a real bridge in place of the recording one, so that a process is actually started.
        b.bridgeSlot = std::make_unique<platform::AndroidJNI>(b.engine.log);
        // The wrapper comes first and takes the player and its own arguments after it. It puts its
        // options in front of --fs, and the address ends up last.
        b.bridgeSlot->setPlayerCommand(std::string(PORTAL_SOURCE_DIR) + "/scripts/portal-player " + player + " --fs");
        b.userDefault.setString("Upcontent1", c.video);
        // The address sits inside "data" here, yet the player must receive the bare address and
        // not the JSON around it.
        b.vlcPlugin.playVod("{\"data\":{\"url\":\"http://v/1.m3u8\"}}");
        // The player has written what it was given once it has ended.
        for (int i = 0; i < 2000 && b.bridgeSlot->poll() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The wait above ends after at most 2000 rounds of 5 ms, about ten seconds. If nothing was
        // recorded by then, the text stays empty and the comparison fails instead of the test
        // hanging.
        std::ifstream in(record);
        std::string given;
        std::getline(in, given);
        EXPECT_EQ(given, c.arguments) << c.player << " " << c.video;
    }
}

} // namespace
