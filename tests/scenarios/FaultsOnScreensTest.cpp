#include "FaultyService.h"

#include <iostream>

#include "detail/DetailScene.h"
#include "engine/Label.h"
#include "toolkit/TVFrame.h"
#include "detail/SubJect.h"
#include "detail/YanYuanDetailsScene.h"
#include "detail/YanYuanScene.h"
#include "update/update.h"
#include "shell/Definitions.h"

using engine::Key;
using nlohmann::json;

namespace {

using Walk = std::function<void(FaultyService&)>;

// One screen as the viewer reaches it, and the requests it makes when it opens.
struct Screen {
    std::string name = {};
    Walk toOpener = {};                    // from the home scene as start-up leaves it
    Walk open = {};                        // the step whose requests meet the fault
    std::vector<std::string> replies = {}; // the addresses of those requests
    bool pictures = true;                  // whether it shows downloaded pictures
    std::vector<Key> move = {};            // keys that change what it shows
    std::vector<Key> leave = {};           // keys that leave it
    std::function<bool(FaultyService&)> left = {};
    // Leaving takes the road home, which asks for the recommendation: with the service
    // down and the stored one too old for the cache, the scene stays (with the notice) until
    // the service is back.
    bool leavingAsks = false;
    // What differs between two clean visits (a count the service keeps) and is not compared.
    std::function<void(json&)> normalize = {};
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

void press(FaultyService& h, std::initializer_list<Key> keys) {
    for (Key k : keys) h.press(k);
    h.portal->runFor(0.05);
}

void settle(FaultyService& h) {
    h.portal->runFor(0.05);
    h.portal->runUntilIdle();
}

bool onPage(FaultyService& h, const char* page) {
    return h.sceneName() == "HomeScene" && h.portal->modules().homeScene.clientName == page;
}

Walk keys(std::initializer_list<Key> ks) {
    std::vector<Key> list(ks);
    return [list](FaultyService& h) {
        for (Key k : list) h.press(k);
        h.portal->runFor(0.05);
    };
}

Walk then(Walk first, Walk second) {
    return [first, second](FaultyService& h) {
        first(h);
        settle(h);
        second(h);
    };
}

void openSearch(FaultyService& h) {
    for (int i = 0; i < 8 && h.focusedControl(FRAME_TITLE_ID) != CHA_ZHAO_ID; ++i) h.press(Key::Right);
    press(h, {Key::Enter});
}

// Types S on the keypad and searches.
void searchForS(FaultyService& h) {
    auto& keypad = h.portal->modules().search;
    auto goTo = [&](int key) {
        for (int i = 0; i < search::kKeyCount && keypad.AtConfirmNum != key; ++i) h.press(Key::Left);
    };
    goTo(7);
    press(h, {Key::Enter, Key::Down});
    goTo(search::kMagnifier);
    press(h, {Key::Enter});
}

void focusTopicTile(FaultyService& h) {
    for (const auto& tile : h.portal->modules().homeScene_TuiJian.TuiJianTab["data"])
        if (tile["class"] == enCtlClass_ZT) {
            h.portal->modules().homeScene.setFocus(FRAME_TUI_JIAN_ID, tile["id"]);
            return;
        }
    ADD_FAILURE() << "no topic tile on the recommend page";
}

// A series subscribed to and a movie favourited in an earlier run, for the personal page
// to list and to ask the episode total of.
void keepRecords(FaultyService& h) {
    auto& play = h.portal->modules().play;
    const auto& c = h.server->catalogue();
    const auto* series = c.ofClass(catalog::ContentClass::Series).front();
    const auto* movie = c.ofClass(catalog::ContentClass::Movie).front();
    const std::string base = h.server->baseUrl() + "/img/266x400/title/";
    play.savecache(series->id, series->name, base + std::to_string(series->id) + ".jpg", series->episodes - 1, 3);
    play.saveaction(play::kSubscription, "dianshiju", series->id);
    play.savecache(movie->id, movie->name, base + std::to_string(movie->id) + ".jpg", 1, 2);
    play.saveaction(play::kFavourite, "dianying", movie->id);
}

const Walk kMovieDetail = keys({Key::Right, Key::Down, Key::Right, Key::Enter});
const Walk kSeriesDetail = keys({Key::Right, Key::Right, Key::Down, Key::Right, Key::Enter});

std::vector<Screen> screens() {
    auto page = [](const char* name) { return [name](FaultyService& h) { return onPage(h, name); }; };
    auto scene = [](const char* name) { return [name](FaultyService& h) { return h.sceneName() == name; }; };
    std::vector<Screen> s;
    s.push_back({.name = "recommend page", .toOpener = keys({Key::Right}), .open = keys({Key::Left}),
                 .replies = {"/api/android/recommend/index"}, .move = {Key::Down},
                 .leave = {Key::Up, Key::Right, Key::Right}, .left = page("DianShiJu")});
    s.push_back({.name = "movies page", .toOpener = keys({}), .open = keys({Key::Right}),
                 .replies = {"/api/android/lists/movie"}, .move = {Key::Down}, .leave = {Key::Up, Key::Right},
                 .left = page("DianShiJu")});
    s.push_back({.name = "series page", .toOpener = keys({Key::Right}), .open = keys({Key::Right}),
                 .replies = {"/api/android/lists/teleplay"}, .move = {Key::Down}, .leave = {Key::Up, Key::Right},
                 .left = page("DongMan")});
    s.push_back({.name = "animation page", .toOpener = keys({Key::Right, Key::Right}), .open = keys({Key::Right}),
                 .replies = {"/api/android/lists/cartoon"}, .move = {Key::Down}, .leave = {Key::Up, Key::Right},
                 .left = page("ZongYi")});
    s.push_back({.name = "variety page", .toOpener = keys({Key::Right, Key::Right, Key::Right}),
                 .open = keys({Key::Right}), .replies = {"/api/android/lists/variety"}, .move = {Key::Down},
                 .leave = {Key::Up, Key::Right}, .left = page("SheZhi")});
    s.push_back({.name = "live page", .toOpener = keys({Key::Right, Key::Right, Key::Right, Key::Down}),
                 .open = keys({Key::Left}), .replies = {"/api/android/lists/live"}, .move = {Key::Down},
                 .leave = {Key::Up, Key::Right}, .left = page("ZongYi")});
    s.push_back({.name = "filter overlay", .toOpener = keys({Key::Right, Key::Down, Key::Enter}),
                 .open = keys({Key::Down, Key::Right, Key::Enter}), .replies = {"/api/android/lists/movie"},
                 .move = {Key::Right}, .leave = {Key::Back}, .left = [](FaultyService& h) {
                     return onPage(h, "DianYing") && h.focusedFrame() == FRAME_DIANYING_MENU &&
                            h.frame(FRAME_DIANSHIJU_SHAIXUAN).is_null();
                 }});
    s.push_back({.name = "personal page", .toOpener = keepRecords, .open = keys({Key::Left}),
                 .replies = {"/api/android/user/profile", "/api/android/info/total"}, .move = {Key::Down},
                 .leave = {Key::Up, Key::Right}, .left = page("TuiJian"), .leavingAsks = true});
    s.push_back({.name = "search scene", .toOpener = openSearch, .open = searchForS,
                 .replies = {"/api/android/search/name"}, .move = {Key::Left}, .leave = {Key::Back},
                 .left = scene("HomeScene"), .leavingAsks = true});
    s.push_back({.name = "movie detail scene", .toOpener = keys({Key::Right, Key::Down, Key::Right}),
                 .open = keys({Key::Enter}), .replies = {"/api/android/info/movie"}, .move = {Key::Down},
                 .leave = {Key::Back}, .left = scene("HomeScene"), .leavingAsks = true});
    s.push_back({.name = "series detail scene", .toOpener = keys({Key::Right, Key::Right, Key::Down, Key::Right}),
                 .open = keys({Key::Enter}), .replies = {"/api/android/info/teleplay"}, .move = {Key::Down},
                 .leave = {Key::Back}, .left = scene("HomeScene"), .leavingAsks = true});
    s.push_back({.name = "movie play", .toOpener = then(kMovieDetail, keys({Key::Down})), .open = keys({Key::Enter}),
                 .replies = {"/api/android/play"}, .pictures = false, .move = {Key::Right}, .leave = {Key::Back},
                 .left = scene("HomeScene"), .leavingAsks = true});
    s.push_back({.name = "episode picker play", .toOpener = then(kSeriesDetail, keys({Key::Down, Key::Enter})),
                 .open = keys({Key::Enter}), .replies = {"/api/android/play"}, .pictures = false, .move = {Key::Right},
                 .leave = {Key::Back, Key::Back}, .left = scene("HomeScene"), .leavingAsks = true});
    // An empty actor row takes the focus but reports no keys: up leads back to the tabs.
    s.push_back({.name = "actor list scene", .toOpener = kMovieDetail, .open = keys({Key::Right}),
                 .replies = {"/api/android/info/starList"}, .move = {Key::Down}, .leave = {Key::Up, Key::Back},
                 .left = scene("HomeScene"), .leavingAsks = true});
    s.push_back({.name = "actor detail scene", .toOpener = then(kMovieDetail, keys({Key::Right, Key::Down})),
                 .open = keys({Key::Enter}), .replies = {"/api/android/info/star"}, .move = {Key::Down},
                 .leave = {Key::Back}, .left = scene("YanYuanScene"), .leavingAsks = true});
    s.push_back({.name = "actor like",
                 .toOpener = then(then(kMovieDetail, keys({Key::Right, Key::Down, Key::Enter})), keys({Key::Right})),
                 .open = keys({Key::Enter}), .replies = {"/api/android/star/like"}, .pictures = false,
                 .move = {Key::Left}, .leave = {Key::Back}, .left = scene("YanYuanScene"), .leavingAsks = true,
                 .normalize = [](json& s) {
                     // The service counts a like whose answer the portal never had.
                     json labels = json::array();
                     for (const auto& l : s["labels"])
                         if (l.get<std::string>().find_first_not_of("0123456789") != std::string::npos)
                             labels.push_back(l);
                     s["labels"] = labels;
                 }});
    s.push_back({.name = "topic scene", .toOpener = focusTopicTile, .open = keys({Key::Enter}),
                 .replies = {"/api/android/info/subject"}, .move = {Key::Right}, .leave = {Key::Back},
                 .left = scene("HomeScene"), .leavingAsks = true});
    return s;
}

json normalized(const Screen& screen, json s) {
    if (screen.normalize) screen.normalize(s);
    return s;
}

// From start-up to the step that opens the screen, with the response cache's ten minutes
// gone, so that what the screen asks for is asked of the service again.
void toTheOpener(FaultyService& h, const Screen& screen) {
    h.startToHome();
    screen.toOpener(h);
    settle(h);
    h.portal->manualClock()->advance(601);
}

// The screen as a clean visit leaves it.
json cleanVisit(const Screen& screen) {
    FaultyService h;
    toTheOpener(h, screen);
    const json before = h.signature();
    screen.open(h);
    settle(h);
    const json after = h.signature();
    EXPECT_NE(after, before) << screen.name << ": a clean visit changes nothing";
    EXPECT_FALSE(h.logged("HTTPRequest failed !!!")) << screen.name;
    EXPECT_EQ(h.whatIsKeptWrongly(), "") << screen.name;
    return normalized(screen, after);
}

// How `got` differs from `wanted`, as JSON patch operations, short enough to read.
std::string difference(const json& got, const json& wanted) {
    std::string text;
    for (const auto& op : json::diff(wanted, got)) {
        std::string one = op.dump(-1, ' ', false, json::error_handler_t::replace);
        if (one.size() > 240) one = one.substr(0, 240) + "...";
        text += one + " ";
        if (text.size() > 1500) return text + "...";
    }
    return text;
}

std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Meets one fault on the way into the screen; what went wrong, or empty.
std::string meet(const Screen& screen, const FaultKind& kind, bool onPictures, const json& clean, json& failed) {
    std::string wrong;
    auto fail = [&](const std::string& what) { wrong += what + "; "; };
    FaultyService h;
    toTheOpener(h, screen);
    const json before = h.signature();
    const auto filesBefore = h.downloadedFiles();
    const bool failedBefore = h.logged("HTTPRequest failed !!!");

    h.apply(kind, onPictures ? std::vector<std::string>{"/img/*"} : screen.replies);
    screen.open(h);
    const bool notice = h.showsNotice(); // before it fades
    h.portal->runUntilIdle();
    if (!h.portal->isIdle()) fail("still busy after the fault");
    const json shown = normalized(screen, h.signature());

    switch (kind.outcome) {
    case Outcome::Notice: {
        if (!notice) fail("no network notice");
        if (failedBefore || !h.logged("HTTPRequest failed !!!")) fail("no failure logged");
        if (shown["plays"] != before["plays"] || shown["history"] != before["history"]) fail("played or kept history");
        if (failed.is_null() && *kind.actions) failed = shown;
        break;
    }
    case Outcome::Nothing:
        if (notice) fail("a notice for a reply that came");
        if (!failed.is_null() && shown != failed) fail("shows otherwise than after a failure: " + difference(shown, failed));
        break;
    case Outcome::Shown:
        if (notice) fail("a notice for a reply that came");
        if (shown != clean) fail("shows otherwise than a clean visit: " + difference(shown, clean));
        break;
    case Outcome::Odd: {
        if (notice) fail("a notice for a reply that came");
        const json d = h.dump();
        for (const auto& l : d["labels"])
            if (characters(l["text"]) > engine::Label::kMaxCharacters)
                fail("a label of " + std::to_string(characters(l["text"])) + " characters");
        for (const auto& main : d["mainFrames"])
            for (const auto& f : main["frames"])
                if (f["controls"].size() > TVFrame::kMaxWindowCtls + 2) // the window, the current and the chosen
                    fail("a frame of " + std::to_string(f["controls"].size()) + " controls");
        break;
    }
    case Outcome::Missing: {
        if (notice) fail("a notice for a picture");
        const json d = h.dump();
        for (const auto& name : h.downloadedFiles()) {
            if (filesBefore.count(name)) continue;
            if (!kind.keptUntilShown) fail("the picture file " + name + " was kept");
            for (const auto& sp : d["sprites"])
                if (sp["image"] == h.portal->paths().DownPath + name) fail("the picture file " + name + " is shown");
        }
        break;
    }
    }
    if (const std::string kept = h.whatIsKeptWrongly(); !kept.empty()) fail(kept);

    const json seen = h.view();
    const bool placesToMove = h.hasPlacesToMove();
    for (Key k : screen.move) h.press(k);
    settle(h);
    if (placesToMove && h.view() == seen) fail("the keys change nothing");

    if (!*kind.actions && screen.leavingAsks) h.restore();
    for (Key k : screen.leave) h.press(k);
    settle(h);
    if (!screen.left(h)) fail("cannot leave: on " + h.sceneName() + " " + h.portal->modules().homeScene.clientName);

    // With the service mended the screen shows what a clean visit shows: nothing of the
    // fault was kept. A reply that decoded is kept ten minutes, as the service sent it.
    h.restore();
    h.bridge->calls.clear();
    if (kind.keptInTheCache) h.portal->manualClock()->advance(601);
    h.portal->goHome(PagePosition{TUI_JIAN_ID, 1, 1, 0});
    settle(h);
    screen.toOpener(h);
    settle(h);
    screen.open(h);
    settle(h);
    if (const json again = normalized(screen, h.signature()); again != clean)
        fail("after the service mended, shows otherwise than a clean visit: " + difference(again, clean));
    if (const std::string kept = h.whatIsKeptWrongly(); !kept.empty()) fail("after the service mended: " + kept);
    return wrong;
}

class FaultsOnScreens : public ::testing::TestWithParam<Screen> {};

} // namespace

// Every screen meets every fault of the requests it makes when it opens, and of its
// pictures: the notice for failures and statuses other than 200, nothing shown and
// nothing changed for a 200 that cannot be read, nothing partial kept, the keys still
// move, the way out still leads out, and once the service is mended the screen is as a
// clean visit leaves it.
TEST_P(FaultsOnScreens, EveryFaultIsSurvived) {
    const Screen& screen = GetParam();
    const json clean = cleanVisit(screen);
    json failed;
    int survived = 0, tried = 0;
    auto run = [&](const FaultKind& kind, bool pictures) {
        SCOPED_TRACE(kind.name);
        ++tried;
        const std::string wrong = meet(screen, kind, pictures, clean, failed);
        EXPECT_EQ(wrong, "") << screen.name << ", " << kind.name;
        survived += wrong.empty();
    };
    for (const FaultKind& kind : replyFaults()) run(kind, false);
    if (screen.pictures)
        for (const FaultKind& kind : pictureFaults()) run(kind, true);
    std::cout << screen.name << ": " << survived << " of " << tried << " faults survived\n";
}

INSTANTIATE_TEST_SUITE_P(Screens, FaultsOnScreens, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             std::string name;
                             bool up = true;
                             for (char c : info.param.name) {
                                 if (c == ' ') {
                                     up = true;
                                     continue;
                                 }
                                 name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 up = false;
                             }
                             return name;
                         });

namespace {

// The way a box starts: the loading scene, with the version check first when `checking`.
// Faults on `address` from the start; what went wrong, or empty.
std::string startUpMeets(const FaultKind& kind, const std::string& address, bool checking, const json& cleanHome) {
    std::string wrong;
    auto fail = [&](const std::string& what) { wrong += what + "; "; };
    FaultyService h;
    h.portal->modules().loadingScene.setCheckUpdate(checking);
    h.apply(kind, {address});
    h.portal->start();
    h.portal->runFor(0.05); // the first tick asks, and the network answers before the next
    const bool networkNotice = h.showsNotice();
    const bool checkNotice = testing_support::showsTextIn(h.dump(), update::kCheckFailedNotice);
    h.portal->runFor(3.05);
    h.portal->runUntilIdle();
    if (!h.portal->isIdle()) fail("still busy after the fault");

    // The version check never holds start-up up: whatever its reply, start-up goes on. Only
    // the recommendation, down with the whole service, keeps the logo.
    const bool failing = kind.outcome == Outcome::Notice;
    const bool recommendationFails = checking ? !*kind.actions : failing || kind.outcome == Outcome::Nothing;
    const std::string expected = recommendationFails ? "LoadingScene" : "HomeScene";
    if (h.sceneName() != expected) fail("on " + h.sceneName() + ", not " + expected);
    if (checking) {
        const auto& log = h.portal->engine().log.captured();
        const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.rfind("update: version check failed: ", 0) == 0;
        });
        if (checkNotice != failing) fail(failing ? "no notice of the failed check" : "a notice of a failed check");
        if (logged != failing) fail(failing ? "the failed check is not logged" : "a check that came is logged as failed");
    } else {
        if (networkNotice != failing) fail(failing ? "no network notice" : "a network notice for a reply that came");
    }
    if (const std::string kept = h.whatIsKeptWrongly(); !kept.empty()) fail(kept);
    if (kind.outcome == Outcome::Shown)
        if (const json home = h.signature(); home != cleanHome)
            fail("shows otherwise than a clean start: " + difference(home, cleanHome));
    for (Key k : {Key::Back, Key::Enter, Key::Down, Key::Right, Key::Menu}) h.press(k);
    if (h.portal->ended()) fail("a key ended the program");

    // Mended, the box reaches the home scene by its own retries and shows it as a clean
    // start does.
    h.restore();
    for (int i = 0; i < 130 && h.sceneName() != "HomeScene"; ++i) h.portal->runFor(1);
    if (recommendationFails) {
        h.portal->runUntilIdle();
        if (const json home = h.signature(); home != cleanHome)
            fail("after the service mended, shows otherwise than a clean start: " + difference(home, cleanHome));
    } else if (h.sceneName() != "HomeScene") {
        fail("never reaches the home scene");
    }
    return wrong;
}

void startUpSurvives(const char* name, const std::string& address, bool checking) {
    json cleanHome;
    {
        FaultyService h;
        h.startToHome();
        cleanHome = h.signature();
    }
    int survived = 0, tried = 0;
    for (const FaultKind& kind : replyFaults()) {
        SCOPED_TRACE(kind.name);
        ++tried;
        const std::string wrong = startUpMeets(kind, address, checking, cleanHome);
        EXPECT_EQ(wrong, "") << name << ", " << kind.name;
        survived += wrong.empty();
    }
    std::cout << name << ": " << survived << " of " << tried << " faults survived\n";
}

} // namespace

// The loading scene meets every fault of the recommendation: the logo stays while nothing
// usable came, the keys only log, and the box reaches the home scene once the service
// mends, by its own retries.
TEST(FaultsAtStartUp, TheLoadingSceneSurvivesEveryFaultOfTheRecommendation) {
    startUpSurvives("loading scene", "/api/android/recommend/index", false);
}

// The version check meets every fault of its reply, and start-up goes on to the home scene
// whatever it got.
TEST(FaultsAtStartUp, TheVersionCheckSurvivesEveryFaultOfItsReply) {
    startUpSurvives("version check", "/api/android/system/version", true);
}
