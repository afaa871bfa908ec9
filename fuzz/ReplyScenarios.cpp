/*
 * Builds a table of reply targets, each with the paths whose replies get replaced and the ways to
 * reach a screen that asks for them, and runs one input through an entry. The table is made once
 * per process from the fuzz portal's own catalogue, so the ids opened are ones the service can
 * answer for. A run resets the portal, hands the body to the service, opens the variant's screen,
 * presses keys and finishes. Since the other paths still get the catalogue's replies, a screen can
 * be reached through genuine data before it meets the bytes under test.
 */
#include "ReplyScenarios.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "FuzzPortal.h"
#include "app/Modules.h"
#include "catalog/Catalogue.h"
#include "engine/Layer.h"
#include "home/HomeScene.h"
#include "shell/Definitions.h"

namespace fuzzing {

namespace {

using catalog::ContentClass;

// The titles, actor and topic that the screens open: the catalogue's first of each kind,
// with a cast where the kind has one, so that the actor scenes have someone to show.
struct Picks {
    // Reads the catalogue only here and keeps plain ids, so nothing refers to it afterwards. Where
    // the catalogue has no match, the defaults below stay: actor 0 when the movie has no cast,
    // topic 1 when there are no topics.
    explicit Picks(const catalog::Catalogue& cat) {
        movie = first(cat, ContentClass::Movie);
        series = first(cat, ContentClass::Series);
        animation = first(cat, ContentClass::Animation);
        variety = first(cat, ContentClass::Variety);
        live = first(cat, ContentClass::Live);
        // first() returns only an id, so the movie is looked up again to reach its cast.
        for (const catalog::Title& t : cat.titles())
            if (t.id == movie && !t.cast.empty()) actor = t.cast.front();
        if (!cat.topics().empty()) topic = cat.topics().front().id;
    }
    // Returns the first title of the class that has a cast, else the first of the class, else 0.
    // With ids 4 (no cast), 7 (cast) and 9 (cast) it returns 7; with 4 and 5, both without a cast,
    // it returns 4.
    static int first(const catalog::Catalogue& cat, ContentClass cls) {
        int any = 0;
        for (const catalog::Title* t : cat.ofClass(cls)) {
            if (!t->cast.empty()) return t->id;
            // Zero means nothing was found yet, so later titles without a cast do not replace the
            // first.
            if (!any) any = t->id;
        }
        return any;
    }
    int movie = 0, series = 0, animation = 0, variety = 0, live = 0, actor = 0, topic = 1;
};

std::string id(int n) { return std::to_string(n); }

// Where the detail scenes were entered from: a tile of the recommend page.
PagePosition fromTile(int tileId, int ctlClass) { return {TUI_JIAN_ID, FRAME_TUI_JIAN_ID, tileId, ctlClass}; }

// Opens a title's detail scene. The seed address is built from the same id as the scene, so id 12
// gives seedPath plus "?id=12". The lambda copies its values because it runs long after this call
// has returned.
ReplyVariant detail(std::string what, std::string keys, int titleId, int ctlClass, const std::string& seedPath) {
    return {std::move(what), std::move(keys), seedPath + "?id=" + id(titleId), [titleId, ctlClass](FuzzPortal& p) {
                const PagePosition page = fromTile(titleId, ctlClass);
                p.show(p.portal().createDetail(page, VideoRecord{titleId}));
            }};
}

// The home scene on one of its pages, built from the catalogue's recommendation as the way
// back from a scene builds it.
void showHomePage(FuzzPortal& p, int pageId) {
    // Parsing with exceptions off gives a discarded value for bad JSON, which is passed on as a
    // null pointer. The reply comes from the catalogue directly, so the bytes under test affect
    // only what the page requests itself.
    const auto reply = nlohmann::json::parse(p.catalogueReply("/api/android/recommend/index"), nullptr, false);
    // createHome gets the address of a local, which stays valid through show() but not after this
    // function returns.
    p.show(p.portal().createHome(reply.is_discarded() ? nullptr : &reply, HomeScene::Page(pageId, FRAME_TITLE_ID, pageId)));
}

} // namespace

// The names are what the fuzz targets look up, so renaming one here means changing its target too.
// The open functions capture ids by value, since `at` and `local` are gone once the table is
// returned.
std::vector<ReplyScenario> replyScenarios(const catalog::Catalogue& catalogue) {
    const Picks at(catalogue);
    const LocalData local{"片名", "2", "2012-05-18"};
    std::vector<ReplyScenario> all;

    all.push_back({"recommend",
                   {"/api/android/recommend/index"},
                   {{"the way home", "drrdlurr", "/api/android/recommend/index",
                     [](FuzzPortal& p) {
                         // goHome() is called without show(), so the settle() after it is what
                         // gets the recommendation request answered before any key is pressed.
                         p.portal().goHome(HomeScene::Page(TUI_JIAN_ID, FRAME_TITLE_ID, TUI_JIAN_ID));
                         p.settle();
                     },
                     // Away to the movies page and back: the home scene asks again itself.
                     {"rldrdrdre"}}}});

    // The channel pages list their titles a slice at a time: down at the grid's last row
    // asks for the next slice, which gets the same bytes again.
    auto channel = [](std::string what, int pageId, const char* path) {
        return ReplyVariant{std::move(what), "drddddddddrlu", std::string(path) + "?classify=全部&index=0",
                            [pageId](FuzzPortal& p) { showHomePage(p, pageId); },
                            {"dedrrdre", "drrrrdddddddddddddddddddde"}};
    };
    // All four paths get the body, whichever page is open, so keys that move to a neighbouring
    // channel page meet the same bytes there.
    all.push_back({"channel_list",
                   {"/api/android/lists/movie", "/api/android/lists/teleplay", "/api/android/lists/cartoon",
                    "/api/android/lists/variety"},
                   {channel("the movies page", DIAN_YING_ID, "/api/android/lists/movie"),
                    channel("the series page", DIAN_SHI_JU_ID, "/api/android/lists/teleplay"),
                    channel("the animation page", DONG_MAN_ID, "/api/android/lists/cartoon"),
                    channel("the variety page", ZONG_YI_ID, "/api/android/lists/variety")}});
    all.push_back({"live_list",
                   {"/api/android/lists/live"},
                   {{"the live page", "drddddrlu", "/api/android/lists/live?classify=全部&index=0",
                     [](FuzzPortal& p) { showHomePage(p, ZHI_BO_ID); },
                     // Enter on a channel and play it: the list goes to the player.
                     {"drede", "ddrdddddddddde"}}}});

    // Five variants share two paths: the movie and the live channel use the movie address, the
    // other three the teleplay one.
    all.push_back({"details",
                   {"/api/android/info/movie", "/api/android/info/teleplay"},
                   {detail("a movie", "drerelu", at.movie, enCtlClass_DY, "/api/android/info/movie"),
                    detail("a live channel", "drere", at.live, enCtlClass_ZB, "/api/android/info/movie"),
                    detail("a series", "dedrrlb", at.series, enCtlClass_DSJ, "/api/android/info/teleplay"),
                    detail("an animation", "drerel", at.animation, enCtlClass_DM, "/api/android/info/teleplay"),
                    detail("a variety show", "drerel", at.variety, enCtlClass_ZY, "/api/android/info/teleplay")}});

    const std::string playSeed = "/api/android/play?id=";
    // Only the play address is replaced. The detail scene therefore opens on the catalogue's
    // details, and the keys go on from there to ask for playing.
    all.push_back(
        {"play",
         {"/api/android/play"},
         {{"a movie", "de", playSeed + id(at.movie) + "&index=1",
           [movie = at.movie](FuzzPortal& p) {
               p.show(p.portal().createDetail(fromTile(movie, enCtlClass_DY), VideoRecord{movie}));
           }},
          {"a live channel", "de", playSeed + id(at.live) + "&index=1",
           [live = at.live](FuzzPortal& p) {
               // What the live page leaves for the player: its last list reply.
               p.modules().homeScene_ZB.SetTVList(p.catalogueReply("/api/android/lists/live?index=0"));
               // Opened after the list is set, so that the list is already in place when the keys
               // start the channel.
               p.show(p.portal().createDetail(fromTile(live, enCtlClass_ZB), VideoRecord{live}));
           }},
          {"an episode of a series", "deerre", playSeed + id(at.series) + "&index=1",
           [series = at.series](FuzzPortal& p) {
               p.show(p.portal().createDetail(fromTile(series, enCtlClass_DSJ), VideoRecord{series}));
           }}}});

    all.push_back({"actor_list",
                   {"/api/android/info/starList"},
                   {{"a movie's actors", "rrderl", "/api/android/info/starList?id=" + id(at.movie),
                     [movie = at.movie, local](FuzzPortal& p) {
                         p.show(p.portal().createActorList(2, fromTile(movie, enCtlClass_DY), local, VideoRecord{movie}));
                     }},
                    {"a series' actors", "rrdre", "/api/android/info/starList?id=" + id(at.series),
                     [series = at.series, local](FuzzPortal& p) {
                         p.show(p.portal().createActorList(1, fromTile(series, enCtlClass_DSJ), local,
                                                           VideoRecord{series}));
                     }}}});

    // Shared by the next two scenarios, which open the same scene but replace different replies:
    // first the actor's details, then the answer to a like, where the details stay the
    // catalogue's.
    auto actorScene = [movie = at.movie, actor = at.actor, local](FuzzPortal& p) {
        p.show(p.portal().createActorDetail(2, fromTile(movie, enCtlClass_DY), local, VideoRecord{movie},
                                            PlayerRecord{actor}));
    };
    all.push_back({"actor",
                   {"/api/android/info/star"},
                   {{"an actor of a movie", "rdrrdle", "/api/android/info/star?id=" + id(at.actor), actorScene}}});
    all.push_back({"like",
                   {"/api/android/star/like"},
                   {{"liking an actor", "reeele", "/api/android/star/like?id=" + id(at.actor), actorScene}}});

    all.push_back({"topic",
                   {"/api/android/info/subject"},
                   {{"a topic", "rrdrre", "/api/android/info/subject?id=" + id(at.topic), [topic = at.topic](FuzzPortal& p) {
                         p.show(p.portal().createTopic(fromTile(topic, enCtlClass_ZT), topic));
                     }}}});

    all.push_back({"search",
                   {"/api/android/search/name"},
                   {{"a search", "rrrddddd", "/api/android/search/name?key=B&class=0&index=0", [](FuzzPortal& p) {
                         // What the keypad does once "B" has been typed and the magnifier pressed.
                         p.show(p.portal().createSearch());
                         p.modules().search.Append("B");
                         // The search starts after show() has already answered the scene's own
                         // requests, so it needs the settle() below to be answered before the
                         // keys. The typed text matches key=B in the seed address.
                         p.modules().search.StartSearch();
                         p.settle();
                     }}}});

    all.push_back({"profile",
                   {"/api/android/user/profile"},
                   {{"the personal page", "ddrrl", "/api/android/user/profile",
                     [](FuzzPortal& p) { showHomePage(p, GE_REN_ID); }}}});

    all.push_back({"episode_total",
                   {"/api/android/info/total"},
                   {{"subscriptions checked for new episodes", "ddrr", "/api/android/info/total?id=" + id(at.series),
                     [series = at.series, animation = at.animation](FuzzPortal& p) {
                         ::play& records = p.modules().play;
                         // One title is stored as a subscription and one as history, so the page
                         // has both kinds of record. They go in after the reset, which empties the
                         // store, and before the page opens and reads them.
                         records.savecache(series, "连续剧", "Common/ImgReady.png", 3, 3);
                         records.saveaction(::play::kSubscription, "dianshiju", series);
                         records.savecache(animation, "动漫", "Common/ImgReady.png", 1, 4);
                         records.saveaction(::play::kHistory, "classDongman", animation);
                         showHomePage(p, GE_REN_ID);
                     }}}});

    all.push_back({"version",
                   {"/api/android/system/version"},
                   {{"the version check", "erle", "/api/android/system/version?ver=1.0.0", [](FuzzPortal& p) {
                         auto scene = engine::Scene::create("LoadingScene");
                         auto layer = engine::Layer::create();
                         scene->addChild(layer);
                         p.show(scene);
                         // A folder of its own, off the search paths, so that a patch that
                         // gets through changes nothing for the inputs after it.
                         const std::string folder = p.dataDir() + "/patch";
                         std::error_code ignored;
                         // Emptying the folder first keeps files unpacked for one input from being
                         // there for the next. The error code overloads are used so that a missing
                         // folder or a failed removal does not throw.
                         std::filesystem::remove_all(folder, ignored);
                         std::filesystem::create_directories(folder, ignored);
                         // The key has to be set before the check, and comes from the same service
                         // that offers the update, so the unaltered reply can verify.
                         p.modules().update.configure({p.service().catalogue().updates().publicKeyHex(), ""});
                         p.modules().update.CheckUpdate({layer, folder, [] {}});
                         p.settle();
                     }}}});
    return all;
}

namespace {

// Built on first use, which also builds the fuzz portal if it does not exist yet. The vector is
// never changed afterwards, so references into it stay valid for the whole process.
const std::vector<ReplyScenario>& portalScenarios() {
    static const std::vector<ReplyScenario> all = replyScenarios(FuzzPortal::get().service().catalogue().catalogue());
    return all;
}

} // namespace

// The names keep the table's order, so an index into them stands for the same scenario throughout
// a process.
const std::vector<std::string>& replyScenarioNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ReplyScenario& s : portalScenarios()) n.push_back(s.name);
        return n;
    }();
    return names;
}

const ReplyScenario& replyScenario(const std::string& name) {
    for (const ReplyScenario& s : portalScenarios())
        if (s.name == name) return s;
    // Stops at the first input, so a target with a misspelt name cannot run on without testing
    // anything.
    std::fprintf(stderr, "fuzz harness: no reply scenario \"%s\"\n", name.c_str());
    std::abort();
}

// The order matters: the reset puts the service back on the catalogue, so the body must be served
// after it, and opening the screen sends requests, so the body must be served before that.
void runReply(const ReplyScenario& scenario, const std::string& body, int variant, const std::string& keys,
              bool keysGiven) {
    FuzzPortal& p = FuzzPortal::get();
    p.reset();
    // Any number picks a variant: with four of them, 6 gives index 2, and -1 becomes the largest
    // size_t and gives 3. This needs at least one variant in each scenario.
    const ReplyVariant& way = scenario.variants[static_cast<std::size_t>(variant) % scenario.variants.size()];
    p.service().serve(scenario.paths, body);
    way.open(p);
    // The flag, not an empty string, decides on the default keys, so an input can ask for no key
    // presses at all.
    p.press(keysGiven ? keys : way.keys);
    p.finish();
}

// The entry point for raw fuzzer bytes. It returns 0, libFuzzer's ordinary result; failures show
// as a crash or an abort instead.
int runReply(const std::string& scenario, const std::uint8_t* data, std::size_t size) {
    const FuzzInput input = splitInput(data, size);
    runReply(replyScenario(scenario), input.body, input.variant, input.keys, input.keysGiven);
    return 0;
}

} // namespace fuzzing
