#include <gtest/gtest.h>

#include <map>

#include "TestBox.h"
#include "player/PlaybackBar.h"
#include "player/PlaybackSettings.h"
#include "player/ResumePositions.h"
#include "player/SeekSteps.h"

using player::clockText;
using player::SeekSteps;
using testing_support::TestBox;

namespace {

std::map<std::string, std::string> asMap(const player::PlaybackSettings& s) {
    return {s.mpvOptions.begin(), s.mpvOptions.end()};
}

} // namespace

// The video settings become mpv's own options at every play. A stored choice the portal
// does not know plays with that option's default and is said in one line; a list that does
// not read plays with every default; nothing stored is the defaults, said nowhere.
TEST(PlaybackParts, TheVideoSettingsBecomeMpvOptions) {
    using Options = std::map<std::string, std::string>;
    struct Case {
        const char* stored; // Upcontent1; null: nothing stored
        Options options;
        bool skip;
        const char* line; // the log line, or null
    } cases[] = {
        {nullptr, {{"keepaspect", "no"}, {"hwdec", "auto-safe"}, {"hls-bitrate", "min"}}, true, nullptr},
        {"[3,2,2,2]", {{"keepaspect", "yes"}, {"video-aspect-override", "16:9"}, {"hwdec", "no"}, {"hls-bitrate", "3000000"}},
         false, nullptr},
        {"[2,1,4,1]", {{"keepaspect", "yes"}, {"video-aspect-override", "1:1"}, {"hwdec", "auto-safe"}, {"hls-bitrate", "max"}},
         true, nullptr},
        {"[4,7,3]", {{"keepaspect", "yes"}, {"video-aspect-override", "4:3"}, {"hwdec", "auto-safe"}, {"hls-bitrate", "8000000"}},
         true, "player: unknown video settings play with their defaults: 解码 7 → 硬解优先, 片头片尾 missing → 跳过"},
        {"not a list", {{"keepaspect", "no"}, {"hwdec", "auto-safe"}, {"hls-bitrate", "min"}}, true,
         "player: the video settings Upcontent1 do not read (not a list); playing with the defaults"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        TestBox b;
        b.openStorage();
        if (c.stored) b.userDefault.setString("Upcontent1", c.stored);
        b.engine.log.clearCapture();
        const auto settings = player::readPlaybackSettings(b.userDefault, b.engine.log);
        EXPECT_EQ(asMap(settings), c.options);
        EXPECT_EQ(settings.skipOpeningAndEnding, c.skip);
        EXPECT_EQ(b.log(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

// Positions are kept per key in a table of the portal's own; one that does not read as a
// time is none, and goes.
TEST(PlaybackParts, ResumePositionsAreKeptReadAndForgotten) {
    TestBox b;
    b.openStorage();
    player::ResumePositions positions(b.store);
    EXPECT_EQ(positions.find("10045:1"), std::nullopt);
    positions.remember("10045:1", 83.25);
    positions.remember("10045:2", 5);
    EXPECT_EQ(positions.find("10045:1"), 83.25);
    positions.forget("10045:1");
    EXPECT_EQ(positions.find("10045:1"), std::nullopt);
    EXPECT_EQ(positions.find("10045:2"), 5);
    for (const char* stored : {"abc", "", "12s", "-4", "nan", "inf"}) {
        b.store.setIn(player::ResumePositions::kTable, "k", stored);
        EXPECT_EQ(positions.find("k"), std::nullopt) << stored;
        EXPECT_EQ(b.store.getIn(player::ResumePositions::kTable, "k"), std::nullopt) << stored;
    }
    EXPECT_FALSE(b.store.get("10045:2")) << "the viewing records' table is left alone";
}

// Each press seeks 10 s; a held key (repeats close together) seeks further the longer it is
// held; the other direction or a pause starts again.
TEST(PlaybackParts, AHeldKeySeeksFurtherTheLongerItIsHeld) {
    SeekSteps steps;
    double t = 0;
    for (; t < 6; t += 0.25) // a remote's repeats, four a second
        EXPECT_EQ(steps.step(true, t), t < 2 ? 10 : t < 5 ? 30 : 60) << t;
    EXPECT_EQ(steps.step(false, t), -10) << "the other direction";
    EXPECT_EQ(steps.step(false, t + 0.5), -10);
    EXPECT_EQ(steps.step(false, t + 2.0), -10) << "after a pause in the repeats";
    for (double held = 0.5; held < 2.5; held += 0.5) steps.step(false, t + 2.0 + held);
    EXPECT_EQ(steps.step(false, t + 4.5), -30);
    EXPECT_EQ(steps.step(true, t + 4.6), 10);
}

TEST(PlaybackParts, TimesReadAsMinutesAndSecondsOrHours) {
    EXPECT_EQ(clockText(0), "00:00");
    EXPECT_EQ(clockText(59.9), "00:59");
    EXPECT_EQ(clockText(83), "01:23");
    EXPECT_EQ(clockText(3599), "59:59");
    EXPECT_EQ(clockText(3723), "1:02:03");
    EXPECT_EQ(clockText(-5), "00:00");
    EXPECT_EQ(clockText(std::nan("")), "00:00");
}
