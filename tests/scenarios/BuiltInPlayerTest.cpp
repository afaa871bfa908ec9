#include "CatalogPortal.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/Modules.h"
#include "app/UiInbox.h"
#include "detail/DetailScene.h"
#include "engine/sdl/SdlGraphics.h"
#include "platform/Json.h"
#include "player/BuiltInPlayer.h"
#include "player/PlaybackBar.h"
#include "player/ResumePositions.h"
#include "shell/Definitions.h"

using engine::Key;
using nlohmann::json;

namespace {

// A portal with the built-in player, as `./run` plays, against the demo catalogue. It
// starts on virtual time; while a title plays the test runs its main loop at the pace of
// the real clock, as mpv plays in real time.
struct PlayingPortal : CatalogPortal {
    explicit PlayingPortal(std::vector<catalog::Fault> faults = {}) : CatalogPortal(std::move(faults)) {
        startToHome();
    }
    explicit PlayingPortal(catalog::ServerOptions serverOptions) : CatalogPortal(std::move(serverOptions)) {
        startToHome();
    }

    // The main loop in real time until `done` holds (true) or `limit` seconds have passed.
    bool runUntil(const std::function<bool()>& done, double limit = 10) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        auto last = start;
        for (;;) {
            if (done()) return true;
            if (clock::now() - start > std::chrono::duration<double>(limit)) return false;
            portal->inbox().waitFor(std::chrono::milliseconds(5));
            const auto now = clock::now();
            portal->runFor(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }
    void runReal(double seconds) {
        runUntil([] { return false; }, seconds);
    }
    json player() const { return dump()["player"]; }
    bool playing() const { return player().is_object(); }
    double position() const { return playing() ? player()["position"].get<double>() : -1; }
    bool started() const { return playing() && player()["started"] == true; }

    const catalog::Title& movie(std::size_t n = 0) const {
        return *server->catalogue().ofClass(catalog::ContentClass::Movie).at(n);
    }
    // The movie's details, opened from its tile on the movies page, and 播放 pressed.
    void playMovie(const catalog::Title& title) {
        showDetails(PagePosition{DIAN_YING_ID, FRAME_DIANYING_VIEW, title.id, enCtlClass_DY}, title.id);
        press(Key::Down);
        press(Key::Enter);
    }
    // Plays the movie and seeks on to ten seconds in, until it plays on from there.
    void playPastTenSeconds(const catalog::Title& title) {
        playMovie(title);
        ASSERT_TRUE(runUntil([&] { return started(); }));
        press(Key::Right);
        ASSERT_TRUE(runUntil([&] { return position() >= 10.5; }));
    }
    void showDetails(const PagePosition& page, int id) {
        portal->engine().director.replaceScene(portal->createMovieDetail(page, VideoRecord{id}));
        portal->runFor(0.05);
        portal->runUntilIdle();
        ASSERT_EQ(sceneName(), "DianYingScene");
    }
    // What the picture shows above the bar, as drawn now.
    std::vector<std::uint32_t> picture() {
        const auto frame = portal->frame();
        return {frame.pixels.begin(), frame.pixels.begin() + static_cast<std::ptrdiff_t>(frame.width) * 760};
    }
    std::vector<std::uint32_t> screen() { return portal->frame().pixels; }
    bool shows(const std::string& text) const { return testing_support::showsTextIn(dump(), text); }
    int countLoggedPrefix(const std::string& start) const {
        int n = 0;
        for (const auto& line : portal->engine().log.captured()) n += line.rfind(start, 0) == 0;
        return n;
    }
    bool onPlayButton() const {
        return focusedFrame() == DetailScene::kActionRow && focusedControl(DetailScene::kActionRow) == 1;
    }
    std::optional<std::string> keptPosition(const catalog::Title& title) const {
        return portal->store().getIn(player::ResumePositions::kTable, std::to_string(title.id) + ":1");
    }
};

} // namespace

// 播放 without a player named plays the catalogue's clip inside the portal: its pictures
// change as it plays; enter pauses it (the screen stands still) and resumes it; right
// seeks ten seconds on; the bar shows after each key and goes three seconds after the
// last; back ends the playback on the details with the focus on 播放, the history written.
TEST(BuiltInPlayer, AMoviePlaysPausesSeeksAndBackReturnsToTheDetails) {
    PlayingPortal h;
    const catalog::Title& movie = h.movie();
    h.playMovie(movie);
    ASSERT_TRUE(h.playing()) << "the play went to " << h.portal->bridge().playerCommand();
    EXPECT_EQ(h.player()["title"], movie.name);
    EXPECT_EQ(h.player()["live"], false);
    EXPECT_TRUE(h.portal->store().get("history:dianying:" + std::to_string(movie.id)));
    ASSERT_TRUE(h.runUntil([&] { return h.started() && h.position() >= 1.0; })) << h.player();
    EXPECT_EQ(h.player()["duration"], 24);

    const auto before = h.picture();
    h.runReal(1.2);
    EXPECT_NE(h.picture(), before) << "the clip's pictures change as it plays";

    h.press(Key::Enter);
    ASSERT_TRUE(h.runUntil([&] { return h.player()["paused"] == true; }));
    h.runReal(0.3);
    EXPECT_TRUE(h.shows("已暂停"));
    const auto paused = h.screen();
    h.runReal(1.0);
    EXPECT_EQ(h.screen(), paused) << "nothing moves while paused";

    h.press(Key::Enter);
    ASSERT_TRUE(h.runUntil([&] { return h.player()["paused"] == false; }));
    const double from = h.position();
    h.press(Key::Right);
    const double keyAt = h.portal->engine().clock.seconds();
    EXPECT_NEAR(h.position(), from + 10, 0.6) << "the bar shows where the seek goes at once";
    ASSERT_TRUE(h.runUntil([&] { return h.position() >= from + 10.5; })) << "and playback goes on from there";

    // The bar: up after the key, gone three seconds after it.
    EXPECT_EQ(h.player()["bar"], true);
    ASSERT_TRUE(h.runUntil([&] { return h.player()["bar"] == false; }, 5));
    EXPECT_GE(h.portal->engine().clock.seconds() - keyAt, player::BuiltInPlayer::kBarSeconds - 0.05);
    h.press(Key::Menu);
    EXPECT_EQ(h.player()["bar"], true);

    h.press(Key::Back);
    EXPECT_FALSE(h.playing());
    EXPECT_EQ(h.sceneName(), "DianYingScene");
    EXPECT_TRUE(h.onPlayButton());
    h.press(Key::Right); // the keys are the scene's again
    EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 2);
}

// Played to its end, the clip gives the screen back by itself, without a notice, and no
// position is kept for it.
TEST(BuiltInPlayer, TheEndOfTheClipReturnsToTheDetails) {
    PlayingPortal h;
    const catalog::Title& movie = h.movie(1);
    h.playMovie(movie);
    ASSERT_TRUE(h.runUntil([&] { return h.started(); }));
    h.press(Key::Right);
    h.press(Key::Right); // 20 s of 24
    ASSERT_TRUE(h.runUntil([&] { return !h.playing(); }, 12));
    EXPECT_EQ(h.sceneName(), "DianYingScene");
    EXPECT_TRUE(h.onPlayButton());
    EXPECT_FALSE(h.shows(player::BuiltInPlayer::kCannotPlay));
    EXPECT_TRUE(h.logged("player: played " + h.server->baseUrl() + "/media/" + std::to_string(movie.id) +
                         "/1.avi to the end"));
    EXPECT_EQ(h.keptPosition(movie), std::nullopt);
}

// A play address that cannot be played, at once or part of the way in, shows the notice in
// the toast's style and gives the screen back; the history written before the play stays.
TEST(BuiltInPlayer, AClipThatCannotBePlayedShowsTheNoticeAndReturns) {
    struct Case {
        const char* what;
        const char* fault; // on the clips
        bool seek;         // seeks into the part that does not come
    } cases[] = {
        {"a missing clip", "/media/*=status:404", false},
        {"no media", "/media/*=notjson", false},
        {"a connection dropped at once", "/media/*=drop", false},
        {"a connection dropped half way", "/media/*=truncate", true},
        {"a stall longer than the time-out", "/media/*=stall:2500", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto fault = catalog::parseFault(c.fault, &error);
        ASSERT_TRUE(fault) << error;
        PlayingPortal h({*fault});
        auto timeouts = h.portal->http().timeouts();
        timeouts.stallSeconds = 1; // the player's network time-out with it
        h.portal->http().setTimeouts(timeouts);
        const catalog::Title& movie = h.movie(2);
        h.playMovie(movie);
        if (c.seek) {
            ASSERT_TRUE(h.runUntil([&] { return h.started() || !h.playing(); }));
            h.press(Key::Right);
            h.press(Key::Right);
        }
        ASSERT_TRUE(h.runUntil([&] { return !h.playing(); }, 12));
        EXPECT_EQ(h.sceneName(), "DianYingScene");
        EXPECT_TRUE(h.shows(player::BuiltInPlayer::kCannotPlay));
        EXPECT_TRUE(h.onPlayButton());
        EXPECT_TRUE(h.portal->store().get("history:dianying:" + std::to_string(movie.id)));
        bool logged = false;
        for (const auto& line : h.portal->engine().log.captured())
            logged |= line.rfind("player: cannot play " + h.server->baseUrl() + "/media/", 0) == 0;
        EXPECT_TRUE(logged);
    }
}

// Stopped part of the way, a title starts again where it stopped and the bar says so; a
// kept position that lies past the clip's end, or that does not read, starts it from the
// beginning.
TEST(BuiltInPlayer, AStoppedTitleResumesWhereItStopped) {
    PlayingPortal h;
    const catalog::Title& movie = h.movie(3);
    ASSERT_NO_FATAL_FAILURE(h.playPastTenSeconds(movie));
    h.press(Key::Back);
    const auto kept = h.keptPosition(movie);
    ASSERT_TRUE(kept);
    const double stoppedAt = std::stod(*kept);
    EXPECT_GE(stoppedAt, 10.5);
    EXPECT_LT(stoppedAt, 14);

    h.press(Key::Enter); // 播放 again
    ASSERT_TRUE(h.runUntil([&] { return h.started(); }));
    EXPECT_GE(h.position(), stoppedAt - 0.01);
    EXPECT_TRUE(h.shows("从 " + player::clockText(stoppedAt) + " 继续播放"));
    h.press(Key::Back);

    for (const char* stored : {"500", "twelve"}) {
        SCOPED_TRACE(stored);
        h.portal->store().setIn(player::ResumePositions::kTable, std::to_string(movie.id) + ":1", stored);
        h.press(Key::Enter);
        ASSERT_TRUE(h.runUntil([&] { return h.started(); }));
        EXPECT_LT(h.position(), 3);
        EXPECT_EQ(h.keptPosition(movie), std::nullopt);
        h.press(Key::Back);
    }
}

// The portal that ends while a title plays stops the player in order and keeps where it
// was; the next portal on the same data resumes there.
TEST(BuiltInPlayer, APortalThatEndsWhilePlayingKeepsThePosition) {
    PlayingPortal h;
    const catalog::Title& movie = h.movie(4);
    ASSERT_NO_FATAL_FAILURE(h.playPastTenSeconds(movie));
    const Options options = h.portal->options;
    h.portal.reset(); // as an orderly stop ends the portal

    h.portal = std::make_unique<Portal>(options);
    h.portal->engine().log.setStderr(false);
    h.portal->engine().log.startCapture();
    h.startToHome();
    const auto kept = h.keptPosition(movie);
    ASSERT_TRUE(kept);
    EXPECT_GE(std::stod(*kept), 10.5);
    h.playMovie(movie);
    ASSERT_TRUE(h.runUntil([&] { return h.started(); }));
    EXPECT_GE(h.position(), std::stod(*kept) - 0.01);
}

// On a live channel down plays the next channel of the live page's list and up the one
// before, each asked for as the live page's way to it would, shown by its name and kept in
// the history; past the list's end it comes round again.
TEST(BuiltInPlayer, DownOnALiveChannelPlaysTheNextOfTheList) {
    PlayingPortal h;
    const catalog::Reply list = h.server->service().handle("/api/android/lists/live", catalog::Query{{"index", "0"}},
                                                           h.server->baseUrl());
    h.portal->modules().homeScene_ZB.SetTVList(list.bytes()); // as the live page leaves it
    const auto channels = platform::parseJson(list.bytes()).value()["data"];
    ASSERT_GE(channels.size(), 3u);
    auto idOf = [&](std::size_t n) { return channels[n]["VideoID"].get<int>(); };
    auto nameOf = [&](std::size_t n) { return channels[n]["VideoName"].get<std::string>(); };
    h.showDetails(PagePosition{ZHI_BO_ID, FRAME_ZHIBUO_VIEW, idOf(0), enCtlClass_ZB}, idOf(0));
    h.press(Key::Down);
    h.press(Key::Enter);
    ASSERT_TRUE(h.playing());
    EXPECT_EQ(h.player()["live"], true);
    EXPECT_EQ(h.player()["title"], nameOf(0));
    ASSERT_TRUE(h.runUntil([&] { return h.started(); }));

    h.press(Key::Down);
    EXPECT_EQ(h.player()["title"], nameOf(1));
    EXPECT_TRUE(h.shows(nameOf(1)));
    const std::string next = h.server->baseUrl() + "/media/" + std::to_string(idOf(1)) + "/1.avi";
    ASSERT_TRUE(h.runUntil([&] { return h.logged("player: playing " + next) && h.started(); }));
    EXPECT_TRUE(h.portal->store().get("history:classZhibo:" + std::to_string(idOf(1))));

    h.press(Key::Up);
    h.press(Key::Up);
    EXPECT_EQ(h.player()["title"], nameOf(channels.size() - 1)) << "round from the first to the last";
    h.press(Key::Back);
    EXPECT_EQ(h.sceneName(), "DianYingScene");
}

// The video settings reach mpv at every play: a 4:3 aspect on the 16:9 clip leaves bars
// at its sides, full screen fills them; a choice the portal does not know plays with the
// default and says so once.
TEST(BuiltInPlayer, TheAspectSettingShapesThePicture) {
    PlayingPortal h;
    struct Case {
        const char* stored;
        bool barsAtTheSides;
    } cases[] = {{"[4,1,1,1]", true}, {"[1,9,1,1]", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        h.portal->userDefault().setString("Upcontent1", c.stored);
        h.playMovie(h.movie(5));
        ASSERT_TRUE(h.runUntil([&] { return h.started() && h.position() > 0.5; }));
        h.runReal(0.3);
        const auto frame = h.portal->frame();
        const std::uint32_t edge = frame.pixels[static_cast<std::size_t>(frame.width) * 300 + 20] & 0xFFFFFFu;
        EXPECT_EQ(edge == 0, c.barsAtTheSides) << std::hex << edge;
        h.press(Key::Back);
    }
    EXPECT_EQ(h.countLoggedPrefix("player: unknown video settings play with their defaults: 解码 9"), 1);
}

// With 片头片尾 on 跳过 (the first choice) a file that marks chapters starts at its second
// (the first being the opening) and ends where its last begins (the ending); on 不跳过 it
// plays from the start.
TEST(BuiltInPlayer, SkippingTheOpeningStartsAtTheSecondChapterAndEndsAtTheLast) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed: skipped";
    const std::string dir = testing_support::temporaryDir(testing_support::currentTestName() + "-clip");
    std::ofstream(dir + "/chapters.txt") << ";FFMETADATA1\n"
                                         << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=3000\ntitle=opening\n"
                                         << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3000\nEND=7000\ntitle=story\n"
                                         << "[CHAPTER]\nTIMEBASE=1/1000\nSTART=7000\nEND=10000\ntitle=ending\n";
    const std::string clip = dir + "/chapters.mkv";
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=320x180:rate=10 -i '" + dir +
                           "/chapters.txt' -map 0 -map_chapters 1 -t 10 -c:v mjpeg '" + clip + "'")
                              .c_str()),
              0);
    catalog::ServerOptions serverOptions;
    serverOptions.mediaFile = clip;
    PlayingPortal h(serverOptions);
    const catalog::Title& movie = h.movie(6);

    h.portal->userDefault().setString("Upcontent1", "[1,1,1,2]"); // 不跳过
    h.playMovie(movie);
    ASSERT_TRUE(h.runUntil([&] { return h.started(); }));
    EXPECT_LT(h.position(), 1);
    h.press(Key::Back);

    h.portal->store().removeIn(player::ResumePositions::kTable, std::to_string(movie.id) + ":1");
    h.portal->userDefault().setString("Upcontent1", "[1,1,1,1]"); // 跳过
    h.press(Key::Enter);
    ASSERT_TRUE(h.runUntil([&] { return h.started(); }));
    EXPECT_NEAR(h.position(), 3, 0.5);
    double last = 0;
    ASSERT_TRUE(h.runUntil([&] {
        if (h.playing()) last = h.position();
        return !h.playing();
    }, 8));
    EXPECT_GE(last, 6.5);
    EXPECT_LT(last, 7.5) << "it ends where the ending begins";
    EXPECT_FALSE(h.shows(player::BuiltInPlayer::kCannotPlay));
    EXPECT_EQ(h.keptPosition(movie), std::nullopt);
}
