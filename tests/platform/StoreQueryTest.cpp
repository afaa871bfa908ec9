/*
 * Runs SQL text through KeyValueStore::query against a real database file and checks the JSON text
 * that comes back. The fixture opens a store in a temporary folder and fills it with eight rows.
 * Most tests go through queried(), which parses the reply, an object whose "data" holds one object
 * per row. A refused statement answers an empty string instead, which does not parse as JSON, and
 * leaves something in the captured log.
 */
#include "platform/Json.h"
#include "platform/KeyValueStore.h"

#include "TempDir.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::Json;
using platform::KeyValueStore;
using platform::parseJson;

namespace {

// The personal page's two templates with its placeholders already replaced.
const std::string kHistoryPage = "SELECT key,value FROM data WHERE key like 'history%' ORDER BY value DESC LIMIT 0,10;";
// SQLite counts characters from 1, so a start of 0 spends one of the 17 on the place before the
// text and yields 16: "favorit:dianshiju:2" becomes "favorit:dianshij", while "favorit:dianying:4"
// becomes "favorit:dianying".
const std::string kFavouriteCount =
    "SELECT substr(key,0,17) as key,count(*) as value FROM data WHERE key like 'favorit%'   GROUP BY substr(key,0,17);";

class StoreQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.setStderr(false);
        log_.startCapture();
        ASSERT_TRUE(store_.open(dir_.file("Ovra.db")));
        // Records of several kinds, plus a response cache entry and a title record that
        // the queries must not pick up.
        const std::pair<const char*, const char*> rows[] = {
            {"history:dianying:1", "1700000001"},   {"history:dianshiju:2", "1700000300"},
            {"history:classZhibo:3", "1700000200"}, {"favorit:dianying:1", "1700000010"},
            {"favorit:dianying:4", "1700000020"},   {"favorit:dianshiju:2", "1700000030"},
            {"1234567890", "1700000000:{}"},        {"cache:1", R"({"video_id":1})"},
        };
        for (auto [k, v] : rows) ASSERT_TRUE(store_.set(k, v));
    }

    // Uses EXPECT because a gtest ASSERT cannot return from a function with a result. A reply that
    // does not parse becomes a null Json, so the caller's comparison fails without reading an
    // empty optional.
    Json queried(const std::string& sql) {
        auto reply = parseJson(store_.query(sql));
        EXPECT_TRUE(reply) << sql;
        return reply.value_or(Json());
    }

    // Declaration order matters: store_ is built from log_ and so comes after it, and destruction
    // runs backwards, so the store goes first and the folder last.
    TempDir dir_;
    engine::Log log_;
    KeyValueStore store_{log_};
};

// The values are text, and sort by time because they all have ten digits: 1700000300, 1700000200,
// 1700000001.
TEST_F(StoreQueryTest, PageQueryGivesRowsNewestFirstAsText) {
    Json expected = {{"data",
                      {{{"key", "history:dianshiju:2"}, {"value", "1700000300"}},
                       {{"key", "history:classZhibo:3"}, {"value", "1700000200"}},
                       {{"key", "history:dianying:1"}, {"value", "1700000001"}}}}};
    EXPECT_EQ(queried(kHistoryPage), expected);
}

TEST_F(StoreQueryTest, CountQueryGivesPrefixesWithNumericCounts) {
    Json reply = queried(kFavouriteCount);
    // Group order is SQLite's business; compare by key.
    std::sort(reply["data"].begin(), reply["data"].end(),
              [](const Json& a, const Json& b) { return a["key"] < b["key"]; });
    Json expected = {{"data",
                      {{{"key", "favorit:dianshij"}, {"value", 1}},
                       {{"key", "favorit:dianying"}, {"value", 2}}}}};
    EXPECT_EQ(reply, expected);
}

// A valid query without matches answers {"data": []}, which a caller can tell from the empty
// string of a refusal.
TEST_F(StoreQueryTest, NoMatchingRowsGiveAnEmptyList) {
    EXPECT_EQ(queried("SELECT key,value FROM data WHERE key like 'subscri%' ORDER BY value DESC LIMIT 0,10;"),
              (Json{{"data", Json::array()}}));
}

TEST_F(StoreQueryTest, RefusesAnythingButOneReadOnlyQuery) {
    const char* refused[] = {
        "INSERT INTO data VALUES('x','y')",
        "DELETE FROM data",
        "UPDATE data SET value='0'",
        "DROP TABLE data",
        "SELECT key FROM data; DELETE FROM data",
        "SELECT key FROM data; SELECT value FROM data",
        "ATTACH DATABASE 'other.db' AS other",
        "PRAGMA journal_mode=DELETE",
        // These two pass sqlite3_stmt_readonly and answer a row, yet change the connection
        // (the second starves every later statement of memory).
        "PRAGMA locking_mode=EXCLUSIVE",
        "PRAGMA soft_heap_limit=1",
        "BEGIN",
        "",
        "   ;  ",
        "SELECT nonsense FROM nowhere",
    };
    for (const char* sql : refused) {
        // Cleared for each statement, so the log check below cannot pass on a line left by an
        // earlier one.
        log_.clearCapture();
        EXPECT_EQ(store_.query(sql), "") << sql;
        EXPECT_FALSE(parseJson(store_.query(sql))) << sql;
        EXPECT_FALSE(log_.captured().empty()) << sql;
    }
    // Nothing was changed by any of them.
    EXPECT_EQ(queried("SELECT count(*) as value FROM data")["data"][0]["value"], 8);
    // A relative name in ATTACH would resolve against the working directory, so both that and the
    // store's folder are checked.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("other.db")));
    EXPECT_FALSE(std::filesystem::exists("other.db"));
}

TEST_F(StoreQueryTest, TrailingSemicolonsAndSpacesAreOneStatement) {
    Json reply = queried("SELECT key FROM data WHERE key = 'cache:1' ;; \n");
    EXPECT_EQ(reply, (Json{{"data", {{{"key", "cache:1"}}}}}));
}

TEST_F(StoreQueryTest, NonTextColumnsKeepTheirKind) {
    // The length is explicit, and neither byte can occur in valid UTF-8, which JSON text requires.
    ASSERT_TRUE(store_.set("bad-utf8", std::string("\xff\xfe", 2)));
    Json reply = queried(
        "SELECT NULL as n, 1.5 as r, value as v FROM data WHERE key = 'bad-utf8'");
    ASSERT_EQ(reply["data"].size(), 1u);
    const Json& row = reply["data"][0];
    EXPECT_TRUE(row["n"].is_null());
    EXPECT_EQ(row["r"], 1.5);
    EXPECT_TRUE(row["v"].is_string()); // invalid bytes are replaced, the reply still decodes
}

// The same query answers rows while the store is open, so the empty reply comes from closing it.
TEST_F(StoreQueryTest, ClosedStoreRefuses) {
    store_.close();
    EXPECT_EQ(store_.query(kHistoryPage), "");
}

} // namespace
