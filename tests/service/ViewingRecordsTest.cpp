/*
 * Writes viewing records through a ServiceBox and reads them back with the two query templates,
 * PAGE_QUERY through getrows and COUNT_QUERY through getarray. A listed entry joins two stored
 * things: an action, which carries type, class word and id, and the title record with the same id,
 * which supplies the name. The fixture prepares the storage before each test writes, and the box's
 * clock moves only when a test advances it, so the expected orders are exact.
 */
#include <gtest/gtest.h>

#include "ServiceBox.h"
#include "service/QueryTemplates.h"
#include "service/play.h"

namespace {

class ViewingRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { box.prepareStorage(); }

    // As the detail scenes write: the title record first, then the action; one second apart
    // so that the order of the actions is their order in time.
    void record(const std::string& type, int classNumber, std::int64_t id, const std::string& name = "") {
        records.savecache(id, name.empty() ? "片" + std::to_string(id) : name, "http://img/" + std::to_string(id),
                          1, classNumber);
        records.saveaction(type, ::play::classWord(classNumber), id);
        box.advance(1);
    }
    std::vector<std::int64_t> ids(const nlohmann::json& rows) {
        std::vector<std::int64_t> out;
        for (const auto& r : rows) out.push_back(r["video_id"]);
        return out;
    }

    // Must stay above records, which binds to a member of this box while the fixture is being
    // built.
    ServiceBox box{"http://127.0.0.1:1"};
    ::play& records = box.play;
};

TEST_F(ViewingRecordsTest, PagesOfTwentyFiveHistoryEntriesNewestFirst) {
    // Odd ids get class 2 and even ids class 3, so the newest entry, 25, is a "dianying" and the
    // next, 24, a "dianshiju", as checked at the end.
    for (int id = 1; id <= 25; ++id) record("history", id % 2 ? 2 : 3, id);
    record("favorit", 2, 99); // another type is not part of the history

    // The start is a row offset, not a page number: 20 of 25 rows leaves five, and 30, past the
    // end, gives an empty list.
    struct Case {
        int begin;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {0, {25, 24, 23, 22, 21, 20, 19, 18, 17, 16}},
        {10, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6}},
        {20, {5, 4, 3, 2, 1}},
        {30, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(records.getrows(PAGE_QUERY, "history", c.begin, 10)), c.expected) << c.begin;

    auto top = records.getrows(PAGE_QUERY, "history", 0, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["type"], "dianying");
    EXPECT_EQ(top[0]["video_name"], "片25");
    EXPECT_EQ(top[0]["class"], 2);
    EXPECT_EQ(top[0]["totle"], 1);
    EXPECT_EQ(top[1]["type"], "dianshiju");
}

TEST_F(ViewingRecordsTest, RepeatedActionMovesTheTitleUpAndTheLastRecordWins) {
    record("favorit", 2, 10);
    record("favorit", 3, 11);
    record("history", 2, 10);
    // Title 10 had the latest action of all, but under history; order within favorit counts
    // favorit actions only, so 11 stays first.
    EXPECT_EQ(ids(records.getrows(PAGE_QUERY, "favorit", 0, 10)), (std::vector<std::int64_t>{11, 10}));

    // Favouriting 10 again replaces its earlier entry instead of adding a second one, and the new
    // name overwrites the one title record kept for that id.
    record("favorit", 2, 10, "新名字");
    auto favourites = records.getrows(PAGE_QUERY, "favorit", 0, 10);
    EXPECT_EQ(ids(favourites), (std::vector<std::int64_t>{10, 11}));
    auto count = records.getarray(COUNT_QUERY, "favorit");
    ASSERT_TRUE(count);
    EXPECT_EQ((*count)["data"].size(), 2u) << "one entry per title, however often it was favourited";
    // One title record serves both lists.
    EXPECT_EQ(favourites[0]["video_name"], "新名字");
    EXPECT_EQ(records.getrows(PAGE_QUERY, "history", 0, 10)[0]["video_name"], "新名字");
}

TEST_F(ViewingRecordsTest, CountQueryGroupsByContentKind) {
    record("favorit", 2, 1);
    record("favorit", 2, 2);
    record("favorit", 3, 3);
    record("history", 6, 4); // a live channel
    record("subscri", 4, 5);

    auto favourites = records.getarray(COUNT_QUERY, "favorit");
    ASSERT_TRUE(favourites);
    std::map<std::string, int> counts;
    for (const auto& row : (*favourites)["data"]) counts[row["key"]] = row["value"];
    // The count keys hold 16 characters: seven for the type, the colon and the first eight of the
    // class word, so "dianshiju" appears as "dianshij". Class words that agreed in their first
    // eight letters would be counted together.
    EXPECT_EQ(counts, (std::map<std::string, int>{{"favorit:dianying", 2}, {"favorit:dianshij", 1}}));

    auto history = records.getarray(COUNT_QUERY, "history");
    ASSERT_TRUE(history);
    EXPECT_EQ((*history)["data"], nlohmann::json::parse(R"([{"key":"history:classZhi","value":1}])"));
    // The listed row carries the whole class word, unlike the shortened key of the count.
    EXPECT_EQ(records.getrows(PAGE_QUERY, "history", 0, 10)[0]["type"], "classZhibo");
    EXPECT_EQ(records.getrows(PAGE_QUERY, "history", 0, 10)[0]["class"], 6);
}

TEST_F(ViewingRecordsTest, ActionsWithoutATitleRecordAreSkipped) {
    record("history", 2, 1);
    records.saveaction("history", "dianying", 2); // never given a title record
    box.advance(1);
    record("history", 2, 3);
    box.store.set("history:broken", "9999999999"); // not type:class:id
    // Title 4 has a record under its key, but one that does not parse, which must count the same
    // as having none.
    box.store.set("cache:4", "not json");
    records.saveaction("history", "dianying", 4);
    // Of five history keys two remain: 2 has no title record, "broken" lacks a class and id, and 4
    // has an unreadable title.
    EXPECT_EQ(ids(records.getrows(PAGE_QUERY, "history", 0, 10)), (std::vector<std::int64_t>{3, 1}));
}

TEST_F(ViewingRecordsTest, QueriesThatWouldChangeTheStoreOrEscapeTheirQuotesAreRefused) {
    record("history", 2, 1);
    // Refusal shows as an empty optional from getarray and as an empty list from getrows.
    EXPECT_FALSE(records.getarray("DELETE FROM data WHERE key like 'type%'", "history").has_value());
    EXPECT_FALSE(records.getarray("UPDATE data SET value='0' WHERE key like 'type%'", "history").has_value());
    // The text begins as a proper SELECT, so looking at the first word alone would let the second
    // statement through.
    EXPECT_TRUE(records.getrows("SELECT key,value FROM data; DELETE FROM data WHERE key like 'type%'", "history", 0, 1)
                    .empty());
    // A type word from anywhere else is refused before it reaches the SQL text.
    EXPECT_TRUE(records.getrows(PAGE_QUERY, "x%' OR key like '", 0, 10).empty());
    EXPECT_FALSE(records.getarray(COUNT_QUERY, "history' --").has_value());
    // A colon inside the class word would give the key four parts instead of three, so nothing is
    // stored.
    records.saveaction("history", "dian:ying", 7);

    // Title 1 is still listed, which shows that neither DELETE took effect.
    EXPECT_EQ(ids(records.getrows(PAGE_QUERY, "history", 0, 10)), std::vector<std::int64_t>{1});
    EXPECT_FALSE(box.store.get("history:dian:ying:7").has_value());
}

TEST(ClassWords, FollowTheClassNumbers) {
    for (int n = 2; n <= 6; ++n) EXPECT_EQ(::play::classNumber(::play::classWord(n)), n);
    // 1 and 7 lie just outside the range on either side; a number without a word gives an empty
    // string.
    EXPECT_EQ(::play::classWord(1), "");
    EXPECT_EQ(::play::classWord(7), "");
    EXPECT_EQ(::play::classWord(5), "classZongyi");
}

} // namespace
