/*
 * Checks the JSON replies of the API against the catalogue the server holds in the same process. A
 * request goes out through the fixture's client, the reply is first checked for members and their
 * kinds, and then its values are compared with what the catalogue says. Lists and searches are
 * walked slice by slice until an empty one, so totals, repeats and gaps show up together. The
 * server is shared by the whole suite and keeps the likes it is sent, so a test that changes
 * counts affects those that run after it.
 */
#include "TestPeer.h"

#include "catalog/ChannelRules.h"

#include <map>
#include <set>

namespace catalog {
namespace {

using nlohmann::json;
using test::getJson;

// The JSON kinds the tests tell apart. A number sent as text is a failure, since "8" and 8 are
// different kinds.
enum class Kind { Number, Text, List, Record };

// The members a screen reads from a record, with the kind it expects.
using Shape = std::vector<std::pair<const char*, Kind>>;

// Checks that the members exist with the right kind; members beyond the shape are allowed.
// Presence is asserted before the lookup because reading a missing key from a const json is
// undefined. A failed assert leaves only this function, so the calling test goes on with its own
// checks.
void expectShape(const json& j, const Shape& shape, const std::string& where) {
    ASSERT_TRUE(j.is_object()) << where << ": " << j.dump().substr(0, 200);
    for (const auto& [name, kind] : shape) {
        SCOPED_TRACE(where + "." + name);
        ASSERT_TRUE(j.contains(name)) << j.dump().substr(0, 300);
        const json& v = j[name];
        switch (kind) {
            case Kind::Number: EXPECT_TRUE(v.is_number()) << v; break;
            case Kind::Text: EXPECT_TRUE(v.is_string()) << v; break;
            case Kind::List: EXPECT_TRUE(v.is_array()) << v; break;
            case Kind::Record: EXPECT_TRUE(v.is_object()) << v; break;
        }
    }
}

// Applies one shape to each item of a list. The default minimum of 1 keeps an empty list from
// passing without a single item checked; callers pass 0 where an empty list is a proper answer.
void expectEach(const json& list, const Shape& shape, const std::string& where, size_t atLeast = 1) {
    ASSERT_TRUE(list.is_array()) << where;
    EXPECT_GE(list.size(), atLeast) << where;
    for (const json& item : list) expectShape(item, shape, where);
}

// VideoGrade is text here, while the details give quality as a number. The shape holds for all
// five listed channels; the address that live items carry in addition is checked separately.
const Shape kListItem = {{"VideoID", Kind::Number},     {"VideoName", Kind::Text},  {"VideoContext", Kind::Text},
                         {"VideoRemark", Kind::Text},   {"VideoGrade", Kind::Text}, {"VideoImg", Kind::Text}};
// The members common to all details. The score, state and total depend on the class of the title
// and are checked where the class is known.
const Shape kDetails = {{"id", Kind::Number},       {"name", Kind::Text},
                        {"director", Kind::Text},   {"mainpeople", Kind::Text}, {"area", Kind::Text},
                        {"type", Kind::Text},       {"describe", Kind::Text}, {"date", Kind::Text},
                        {"quality", Kind::Number},  {"img", Kind::Text}};

class RepliesOverHttp : public test::SharedServerTest {
protected:
    // Makes a new client for each test, so no connection is carried over from one test to the
    // next, while the server stays the same.
    void SetUp() override {
        cli_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        cli_->set_read_timeout(30, 0);
    }
    // Passes on the status the reply must have; tests of unknown ids hand in 404 instead of the
    // default.
    json get(const std::string& target, int status = 200) { return getJson(*cli_, target, status); }
    const Catalogue& cat() { return server_->catalogue(); }
    std::string base() { return server_->baseUrl(); }

    std::unique_ptr<httplib::Client> cli_;
};

TEST_F(RepliesOverHttp, RecommendationTilesCarryEveryMemberTheirKindsAndPictures) {
    const json r = get("/api/android/recommend/index?mac=00:11:22:33:44:55");
    expectEach(r["data"],
               {{"id", Kind::Number},       {"type", Kind::Number},     {"kind", Kind::Number},
                {"class", Kind::Number},    {"left", Kind::Number},     {"top", Kind::Number},
                {"width", Kind::Number},    {"height", Kind::Number},   {"img", Kind::Text},
                {"name", Kind::Text},       {"title", Kind::Text},      {"remark", Kind::Text},
                {"CroIndex", Kind::Number}, {"VerIndex", Kind::Number}, {"CroSpace", Kind::Number},
                {"VerSpace", Kind::Number}},
               "recommend", 6);
    // Collects the distinct values across the tiles, to show afterwards that the page is varied
    // and not just well formed.
    std::set<int> classes, kinds, widths, heights, ids;
    for (const json& t : r["data"]) {
        classes.insert(t["class"].get<int>());
        kinds.insert(t["kind"].get<int>());
        widths.insert(t["width"].get<int>());
        heights.insert(t["height"].get<int>());
        EXPECT_TRUE(ids.insert(t["id"].get<int>()).second) << "tile ids are control ids and must differ";
        EXPECT_EQ(t["img"].get<std::string>().rfind(base() + "/img/", 0), 0u) << t["img"];
        // What the tile opens must exist.
        if (t["class"] == 6) {
            EXPECT_NE(cat().topic(t["id"].get<int>()), nullptr);
        } else {
            // The class number in a reply is the numeric value of ContentClass, so renumbering
            // that enum changes the protocol. Number 6 is the exception handled above: its ids
            // belong to topics, not titles.
            EXPECT_EQ(static_cast<int>(cat().title(t["id"].get<int>())->cls), t["class"].get<int>());
        }
    }
    EXPECT_EQ(classes, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(kinds.count(1) && kinds.count(2)) << "some tiles carry the topic and the new badge";
    EXPECT_GE(widths.size(), 3u);
    EXPECT_GE(heights.size(), 2u);
}

TEST_F(RepliesOverHttp, RecommendationGridIsConsistentWithWhereTheTilesStand) {
    const json tiles = get("/api/android/recommend/index")["data"];
    // Maps each grid cell, as row and column, to the tile that covers it. CroIndex and CroSpace
    // give the first row and the number of rows, VerIndex and VerSpace the same for columns. A
    // tile at row 1, column 3 that spans two rows and one column takes (1,3) and (2,3). An emplace
    // that inserts nothing means the cell is already taken.
    std::map<std::pair<int, int>, int> cellOwner;
    for (const json& t : tiles) {
        const int l = t["left"], b = t["top"], w = t["width"], h = t["height"];
        EXPECT_GE(l, 0);
        EXPECT_GE(b, 0);
        EXPECT_LE(l + w, 1920);
        EXPECT_LE(b + h, 880) << "tiles stay clear of the title bar at 890";
        for (int r = t["CroIndex"]; r < t["CroIndex"].get<int>() + t["CroSpace"].get<int>(); ++r)
            for (int c = t["VerIndex"]; c < t["VerIndex"].get<int>() + t["VerSpace"].get<int>(); ++c)
                EXPECT_TRUE(cellOwner.emplace(std::make_pair(r, c), t["id"].get<int>()).second)
                    << "cell " << r << "," << c << " is covered twice";
    }
    // The highest row and column give the size of the grid, which works only because indexes start
    // at 1. Cells are unique and lie inside that rectangle, so a count of rows * cols means there
    // are no holes: 3 rows and 5 columns need 15 cells.
    int rows = 0, cols = 0;
    for (const auto& [cell, id] : cellOwner) rows = std::max(rows, cell.first), cols = std::max(cols, cell.second);
    EXPECT_EQ(cellOwner.size(), static_cast<size_t>(rows * cols)) << "every cell of the grid is covered";
    // Compares each ordered pair of tiles, so both directions are covered. Only pairs fully apart
    // in columns or in rows are judged; tiles that share some say nothing about order along that
    // axis.
    for (const json& a : tiles)
        for (const json& b : tiles) {
            if (&a == &b) continue;
            // The last column is first + span - 1: a tile that starts at 2 and spans 2 ends at 3,
            // and so must end on screen before a tile that starts at column 4.
            const int aLastCol = a["VerIndex"].get<int>() + a["VerSpace"].get<int>() - 1;
            const int aLastRow = a["CroIndex"].get<int>() + a["CroSpace"].get<int>() - 1;
            if (aLastCol < b["VerIndex"].get<int>()) {
                EXPECT_LE(a["left"].get<int>() + a["width"].get<int>(), b["left"].get<int>()) << a["id"] << " left of " << b["id"];
            }
            if (aLastRow < b["CroIndex"].get<int>()) {
                // Vertical positions grow upwards, and "top" holds the lower edge of a tile. A
                // tile in an earlier row therefore has the larger value, at least the other's
                // lower edge plus its height.
                EXPECT_GE(a["top"].get<int>(), b["top"].get<int>() + b["height"].get<int>()) << a["id"] << " above " << b["id"];
            }
        }
}

TEST_F(RepliesOverHttp, EveryListSlicesUpToItsTotalWithoutRepeats) {
    for (ContentClass cls : {ContentClass::Movie, ContentClass::Series, ContentClass::Animation, ContentClass::Variety,
                             ContentClass::Live}) {
        const ChannelRules& rules = rulesFor(cls);
        // The overall entry is tried along with each menu entry, so a menu name that the server
        // does not know or that matches nothing is caught by the total check below.
        std::vector<std::string> categories = {kAll};
        for (const MenuRule& m : rules.menu) categories.push_back(m.name);
        for (const std::string& category : categories) {
            SCOPED_TRACE(rules.listName + " " + category);
            const std::string prefix = "/api/android/lists/" + rules.listName + "?classify=" + category + "&index=";
            std::set<int> seen;
            // The index counts items, not pages, and moves on by the number received. With 45
            // titles in full slices of 20 the requests are 0, 20, 40 and 45, and the empty answer
            // at 45 ends the walk. The total starts at -1 to mark that the first reply has still
            // to set it.
            int total = -1, index = 0;
            // The guard ends the loop if the server never sends an empty slice; the count of seen
            // ids then shows the fault.
            for (int guard = 0; guard < 100; ++guard) {
                const json r = get(prefix + std::to_string(index) + "&mac=AA");
                ASSERT_TRUE(r["total"].is_number());
                if (total < 0) total = r["total"];
                EXPECT_EQ(r["total"], total) << "every slice reports the same total";
                expectEach(r["data"], kListItem, "list", 0);
                EXPECT_LE(r["data"].size(), 20u);
                if (r["data"].empty()) break;
                for (const json& item : r["data"]) {
                    EXPECT_TRUE(seen.insert(item["VideoID"].get<int>()).second);
                    const Title* t = cat().title(item["VideoID"]);
                    ASSERT_NE(t, nullptr);
                    EXPECT_EQ(t->cls, cls);
                    if (cls == ContentClass::Live) {
                        EXPECT_TRUE(item["VideoUrl"].is_string());
                    }
                }
                index += static_cast<int>(r["data"].size());
            }
            EXPECT_GT(total, 0);
            // Ids are unique in the set, so equal counts mean the slices left out nothing that the
            // total promises.
            EXPECT_EQ(static_cast<int>(seen.size()), total);
        }
    }
    // The overall 全部 list is the whole channel.
    EXPECT_EQ(get("/api/android/lists/movie?classify=全部&index=0")["total"].get<size_t>(),
              cat().ofClass(ContentClass::Movie).size());
}

TEST_F(RepliesOverHttp, EveryFilterChoiceAnswersAWellFormedPossiblyEmptyList) {
    // Live is left out here; its list is covered by the category walk above.
    for (ContentClass cls : {ContentClass::Movie, ContentClass::Series, ContentClass::Animation, ContentClass::Variety}) {
        const ChannelRules& rules = rulesFor(cls);
        // Sends one combination of the four filters. The first slice must be full unless fewer
        // titles match: a total of 7 gives 7 items, 53 gives 20, and 0 gives an empty list.
        auto ask = [&](const std::string& sort, const std::string& type, const std::string& region, const std::string& year) {
            const json r = get("/api/android/lists/" + rules.listName + "?classify=无&classifySub1=" + sort +
                               "&classifySub2=" + type + "&classifySub3=" + region + "&classifySub4=" + year + "&index=0");
            ASSERT_TRUE(r["total"].is_number());
            expectEach(r["data"], kListItem, "filtered list", 0);
            EXPECT_EQ(r["data"].size(), std::min<size_t>(20, r["total"].get<size_t>()));
        };
        // Varies one filter at a time and leaves the others open, which keeps the number of
        // requests at the sum of the choices and not their product. Each loop uses a different
        // sort order, so filters and sorting are also seen together.
        for (const auto& s : sortChoices()) ask(s, kAll, kAll, kAll);
        for (const auto& t : rules.types) ask(kSortUpdated, t, kAll, kAll);
        for (const auto& r : rules.regions) ask(kSortHot, kAll, r, kAll);
        for (const auto& y : yearChoices()) ask(kSortGrade, kAll, kAll, y);
    }
    // 喜剧 with everything else at its first entry, as the overlay's first choice sends it.
    const json comedies = get("/api/android/lists/movie?classify=无&classifySub1=按更新时间排序&classifySub2=喜剧&classifySub3=全部&classifySub4=全部&index=0");
    // The loops above accept empty lists, so a filter that matches nothing at all would pass them.
    // This choice has to find something.
    EXPECT_GT(comedies["total"].get<int>(), 0);
}

TEST_F(RepliesOverHttp, DetailsOfMoviesLiveChannelsAndTitlesWithEpisodes) {
    std::set<int> qualities;
    for (const Title& t : cat().titles()) {
        if (t.id % 7 != 0 && t.cls != ContentClass::Live) continue;  // a spread of every kind
        // Titles with episodes have their own details address; movies and live channels share the
        // other one.
        const std::string path = hasEpisodes(t.cls) ? "teleplay" : "movie";
        const json d = get("/api/android/info/" + path + "?id=" + std::to_string(t.id) + "&mac=AA")["data"];
        expectShape(d, kDetails, path);
        EXPECT_EQ(d["id"], t.id);
        EXPECT_EQ(d["name"], t.name);
        EXPECT_TRUE(d["quality"] == 1 || d["quality"] == 2);
        qualities.insert(d["quality"].get<int>());
        // Live channels are not rated: their details have no score at all.
        EXPECT_EQ(d.contains("score"), t.cls != ContentClass::Live);
        if (d.contains("score")) {
            EXPECT_TRUE(d["score"].is_number());
        }
        if (hasEpisodes(t.cls)) {
            expectShape(d, {{"state", Kind::Text}}, "teleplay");
            // Variety shows count in numeric text, the others in numbers.
            const json total = t.cls == ContentClass::Variety ? json(std::to_string(t.episodes)) : json(t.episodes);
            // The comparison includes the JSON kind: the text "12" does not equal the number 12,
            // so a total of the wrong kind fails even when its digits are right.
            EXPECT_EQ(d["total"], total);
        }
    }
    // Holds for the sample taken above, so changing the ids or the step of 7 can leave one quality
    // out.
    EXPECT_EQ(qualities, (std::set<int>{1, 2})) << "both qualities are served";
    get("/api/android/info/movie?id=99999999", 404);
}

TEST_F(RepliesOverHttp, EveryEpisodeHasAPlayReplyThatNamesAPlayableAddress) {
    const Title* series = cat().ofClass(ContentClass::Series).front();
    // Episodes count from 1 up to and including the title's number of episodes. The request after
    // the loop asks for one more and must get a 404.
    for (int index = 1; index <= series->episodes; ++index) {
        const json p = get("/api/android/play?id=" + std::to_string(series->id) + "&index=" + std::to_string(index));
        EXPECT_EQ(p["errorcode"], 0);
        EXPECT_EQ(p["data"]["index"], index);
        EXPECT_EQ(p["data"]["url"], base() + "/media/" + std::to_string(series->id) + "/" + std::to_string(index) + ".avi");
    }
    get("/api/android/play?id=" + std::to_string(series->id) + "&index=" + std::to_string(series->episodes + 1), 404);
    const Title* movie = cat().ofClass(ContentClass::Movie).front();
    // A movie is played through the same address, with index 1.
    EXPECT_TRUE(get("/api/android/play?id=" + std::to_string(movie->id) + "&index=1")["data"]["url"].is_string());
}

TEST_F(RepliesOverHttp, ActorListsAndActorDetailsWithWorks) {
    const Title* movie = cat().ofClass(ContentClass::Movie)[3];
    const json list = get("/api/android/info/starList?id=" + std::to_string(movie->id))["data"];
    expectEach(list, {{"id", Kind::Number}, {"name", Kind::Text}, {"img", Kind::Text}}, "starList");
    ASSERT_EQ(list.size(), movie->cast.size());

    std::set<int> workClasses;
    // An actor may have no works, so each single list may be empty. Over all actors, though, the
    // works must cover the classes 1 to 5 and the topics, class 6.
    for (const Actor& a : cat().actors()) {
        const json s = get("/api/android/info/star?id=" + std::to_string(a.id));
        expectShape(s, {{"id", Kind::Number}, {"name", Kind::Text}, {"describe", Kind::Text}, {"good", Kind::Number},
                        {"img", Kind::Text}, {"data", Kind::List}},
                    "star");
        EXPECT_EQ(s["name"], a.name);
        expectEach(s["data"], {{"id", Kind::Number}, {"name", Kind::Text}, {"class", Kind::Number}, {"img", Kind::Text}},
                   "works", 0);
        for (const json& w : s["data"]) workClasses.insert(w["class"].get<int>());
    }
    EXPECT_EQ(workClasses, (std::set<int>{1, 2, 3, 4, 5, 6}));
    get("/api/android/info/star?id=1", 404);
}

TEST_F(RepliesOverHttp, LikesCountUpOneByOneAndShowInTheActorDetails) {
    const std::string id = std::to_string(cat().actors()[5].id);
    // Read from the server and not taken from baseLikes, because likes sent earlier to the shared
    // server are still counted.
    const int before = get("/api/android/info/star?id=" + id)["good"];
    for (int i = 1; i <= 3; ++i) {
        const json like = get("/api/android/star/like?id=" + id + "&mac=AA");
        EXPECT_EQ(like["errorcode"], 0);
        // The reply to a like carries the new count: from 120 the three replies say 121, 122 and
        // 123, and the details must then say 123.
        EXPECT_EQ(like["data"]["recv"], before + i);
    }
    EXPECT_EQ(get("/api/android/info/star?id=" + id)["good"], before + 3);
    // Another actor's count is untouched.
    const std::string other = std::to_string(cat().actors()[6].id);
    // This comparison with the starting value holds only as long as no test in the suite likes
    // this actor.
    EXPECT_EQ(get("/api/android/info/star?id=" + other)["good"], cat().actors()[6].baseLikes);
}

TEST_F(RepliesOverHttp, TopicsListTheirItems) {
    for (const Topic& topic : cat().topics()) {
        const json d = get("/api/android/info/subject?id=" + std::to_string(topic.id))["data"];
        expectShape(d, {{"SubJectID", Kind::Number}, {"SubJectImg", Kind::Text}, {"VideoItem", Kind::List}}, "subject");
        EXPECT_EQ(d["SubJectID"], topic.id);
        // The topic's own item count is the minimum, so a topic that loses an item in the reply
        // fails, and an empty topic passes.
        expectEach(d["VideoItem"],
                   {{"VideoID", Kind::Number}, {"VideoKind", Kind::Number}, {"VideoClass", Kind::Number},
                    {"VideoName", Kind::Text}, {"VideoTitle", Kind::Text}, {"VideoRemark", Kind::Text},
                    {"VideoGrade", Kind::Text}, {"VideoImg", Kind::Text}},
                   "topic item", topic.items.size());
    }
    get("/api/android/info/subject?id=999", 404);
}

TEST_F(RepliesOverHttp, SearchCountsAgreeWithTheResultsOfEachClass) {
    const char* keys[] = {"X", "H", "Z", "XH", "S", "Q"};
    // The position in this array is the class number used in the query, with 0 for all classes.
    // Reordering it would compare the hits of one class with the total of another.
    const char* names[] = {"all", "movie", "teleplay", "cartoon", "variety", "live"};
    for (const char* key : keys) {
        const json first = get(std::string("/api/android/search/name?key=") + key + "&class=0&index=0&mac=AA");
        expectShape(first["total"], {{"all", Kind::Number}, {"movie", Kind::Number}, {"teleplay", Kind::Number},
                                     {"cartoon", Kind::Number}, {"variety", Kind::Number}, {"live", Kind::Number}},
                    "search total");
        int sum = 0;
        // Walks each class to its end, as the lists are walked. The totals must not change with
        // the class or the index, since a client shows all of them beside any one result list.
        for (int cls = 0; cls <= 5; ++cls) {
            SCOPED_TRACE(std::string(key) + " class " + std::to_string(cls));
            std::set<int> ids;
            for (int index = 0, guard = 0; guard < 50; ++guard) {
                const json r = get(std::string("/api/android/search/name?key=") + key + "&class=" + std::to_string(cls) +
                                   "&index=" + std::to_string(index));
                EXPECT_EQ(r["total"], first["total"]);
                expectEach(r["data"], {{"VideoID", Kind::Number}, {"VideoName", Kind::Text}, {"VideoImg", Kind::Text},
                                       {"class", Kind::Number}},
                           "search result", 0);
                if (r["data"].empty()) break;
                for (const json& hit : r["data"]) {
                    EXPECT_TRUE(ids.insert(hit["VideoID"].get<int>()).second);
                    if (cls) {
                        EXPECT_EQ(hit["class"], cls);
                    }
                    // The key is matched against the start of the title's initials: "XH" finds
                    // "XHT" but not "AXH".
                    EXPECT_EQ(cat().title(hit["VideoID"])->initials.rfind(key, 0), 0u);
                }
                index += static_cast<int>(r["data"].size());
            }
            EXPECT_EQ(static_cast<int>(ids.size()), first["total"][names[cls]].get<int>());
            // Class 0 already holds the hits of all the others and would count them twice. With 3
            // movies, 2 series and nothing else, the sum is 5 and "all" must be 5 too.
            if (cls) sum += first["total"][names[cls]].get<int>();
        }
        EXPECT_EQ(sum, first["total"]["all"].get<int>());
    }
    EXPECT_EQ(get("/api/android/search/name?key=QQQQQQ&class=0&index=0")["total"]["all"], 0);
}

TEST_F(RepliesOverHttp, ProfileEpisodeTotalAndVersion) {
    const json p = get("/api/android/user/profile?mac=00:00:00:00:00:00")["data"];
    expectShape(p, {{"id", Kind::Number}, {"name", Kind::Text}, {"img", Kind::Text}}, "profile");

    const Title* series = cat().ofClass(ContentClass::Variety).front();
    const json total = get("/api/android/info/total?id=" + std::to_string(series->id) + "&mac=AA");
    EXPECT_EQ(total["errorcode"], 0);
    // The count is a number here even for a variety show, whose details give it as text.
    EXPECT_EQ(total["data"]["num"], series->episodes);
    // An unknown title is a non-zero errorcode, not an HTTP failure.
    EXPECT_NE(get("/api/android/info/total?id=424242")["errorcode"], 0);

    const json v = get("/api/android/system/version?ver=1.0.0");
    expectShape(v, {{"version", Kind::Text}, {"updatetext", Kind::Text}, {"force", Kind::Number}, {"url", Kind::Text}},
                "version");
    // This suite sets no offered version, and the reply names the same version the client sent,
    // with no forced update.
    EXPECT_EQ(v["version"], "1.0.0");
    EXPECT_EQ(v["force"], 0);
}

TEST_F(RepliesOverHttp, AddressesInRepliesFollowTheHostTheClientUsed) {
    // Connects by name instead of by number, which changes the Host header; the picture address
    // must carry that name together with the port.
    httplib::Client byName("localhost", server_->port());
    const json r = getJson(byName, "/api/android/user/profile");
    EXPECT_EQ(r["data"]["img"].get<std::string>().rfind("http://localhost:" + std::to_string(server_->port()) + "/img/", 0), 0u)
        << r["data"]["img"];
    // A Host header that is not a plain host name is not copied into addresses.
    const std::string raw = test::rawExchange(server_->port(),
                                              "GET /api/android/user/profile HTTP/1.1\r\nHost: evil\"/x\r\nConnection: close\r\n\r\n");
    // Parsing without exceptions turns a broken body into a discarded value, so the assert can
    // print the raw reply. A bad Host header must lead back to the base address, and its quote
    // must not break the JSON.
    const json j = json::parse(test::bodyOf(raw), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << raw;
    EXPECT_EQ(j["data"]["img"].get<std::string>().rfind(base() + "/img/", 0), 0u);
}

}  // namespace
}  // namespace catalog
