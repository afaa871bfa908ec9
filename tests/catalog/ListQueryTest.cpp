/*
 * Compares filtered, sorted and sliced title lists, and the search by initials, with a plain
 * recount over the same generated catalogue. listTitles applies a ListRequest under the rules of
 * one channel and sliceFrom cuts a page out of its result, while searchByInitials goes to the
 * catalogue directly. Results are pointers to titles of one shared catalogue, so two lists can be
 * compared by address.
 */
#include "catalog/ListQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace catalog {
namespace {

// Generated on first use and kept until the program ends, so the pointers in the results stay
// valid and mean the same title in every call.
const Catalogue& cat() {
    static const Catalogue c = Catalogue::generate();
    return c;
}

// Live is left out: it is listed as a whole channel below but not put through the filter rows.
const ContentClass kFilterable[] = {ContentClass::Movie, ContentClass::Series, ContentClass::Animation,
                                    ContentClass::Variety};

ListRequest filter(const std::string& type, const std::string& region, const std::string& year,
                   const std::string& sort) {
    ListRequest r;
    r.classify = kNone;
    r.type = type, r.region = region, r.year = year, r.sort = sort;
    return r;
}

// All three orders are descending, and equal neighbours pass: 9, 7, 7, 3 is sorted. A name other
// than the first two is checked as the order by update.
bool sortedBy(const std::vector<const Title*>& v, const std::string& sort) {
    return std::is_sorted(v.begin(), v.end(), [&](const Title* a, const Title* b) {
        if (sort == kSortHot) return a->hot > b->hot;
        if (sort == kSortGrade) return a->grade > b->grade;
        return a->updated > b->updated;
    });
}

TEST(ListQuery, AllListsTheWholeChannelNewestFirst) {
    for (ContentClass cls : {ContentClass::Movie, ContentClass::Series, ContentClass::Animation, ContentClass::Variety,
                             ContentClass::Live}) {
        ListRequest all;
        const auto v = listTitles(cat(), rulesFor(cls), all);
        EXPECT_EQ(v.size(), cat().ofClass(cls).size());
        EXPECT_TRUE(sortedBy(v, kSortUpdated));
        // A missing category means the same as 全部.
        all.classify.clear();
        // Equal vectors of pointers mean the same titles in the same order.
        EXPECT_EQ(listTitles(cat(), rulesFor(cls), all), v);
    }
}

TEST(ListQuery, EveryFilterChoiceSelectsExactlyTheMatchingTitles) {
    // Each choice of the overlay alone, the other rows left at their first entry.
    for (ContentClass cls : kFilterable) {
        const ChannelRules& rules = rulesFor(cls);
        const auto channel = cat().ofClass(cls);
        // Walks the whole channel and asks accepts about each title, so a missing title is noticed
        // as well as a wrong one.
        auto check = [&](const ListRequest& req, auto&& accepts) {
            const auto got = listTitles(cat(), rules, req);
            const std::set<const Title*> gotSet(got.begin(), got.end());
            size_t expected = 0;
            for (const Title* t : channel) {
                const bool in = accepts(*t);
                expected += in;
                EXPECT_EQ(gotSet.count(t), in ? 1u : 0u) << t->name << " type " << req.type << " region " << req.region
                                                          << " year " << req.year;
            }
            // The set hides repeats, so the size is compared too. This also catches a title from
            // another channel.
            EXPECT_EQ(got.size(), expected);
            EXPECT_TRUE(sortedBy(got, req.sort.empty() ? kSortUpdated : req.sort));
        };
        for (const auto& type : rules.types)
            check(filter(type, kAll, kAll, kSortUpdated), [&](const Title& t) {
                return type == kAll || std::count(t.genres.begin(), t.genres.end(), type) > 0;
            });
        for (const auto& region : rules.regions)
            check(filter(kAll, region, kAll, kSortUpdated),
                  [&](const Title& t) { return region == kAll || t.region == region; });
        for (const auto& year : yearChoices())
            check(filter(kAll, kAll, year, kSortUpdated), [&](const Title& t) {
                if (year == kAll) return true;
                // 2000 belongs to the earlier years, while 2001 is compared as a year of its own.
                if (year == kEarlier) return t.year < 2001;
                return std::to_string(t.year) == year;
            });
        // Only the order changes here, so each choice must still return the full channel.
        for (const auto& sort : sortChoices()) check(filter(kAll, kAll, kAll, sort), [](const Title&) { return true; });
    }
}

TEST(ListQuery, CombinedFiltersIntersect) {
    const ChannelRules& rules = rulesFor(ContentClass::Movie);
    const auto both = listTitles(cat(), rules, filter("喜剧", "香港", kAll, kSortGrade));
    const auto comedies = listTitles(cat(), rules, filter("喜剧", kAll, kAll, kSortGrade));
    for (const Title* t : both) {
        EXPECT_EQ(t->region, "香港");
        // The genre is checked indirectly: whatever passes both filters must also be in the list
        // for the genre alone.
        EXPECT_NE(std::find(comedies.begin(), comedies.end(), t), comedies.end());
    }
    EXPECT_TRUE(sortedBy(both, kSortGrade));
}

TEST(ListQuery, UnknownChoicesListNothingInsteadOfEverything) {
    const ChannelRules& rules = rulesFor(ContentClass::Series);
    ListRequest unknownCategory;
    unknownCategory.classify = "动作猛片";  // a movie category, not a series one
    EXPECT_TRUE(listTitles(cat(), rules, unknownCategory).empty());
    EXPECT_TRUE(listTitles(cat(), rules, filter("不存在", kAll, kAll, kSortHot)).empty());
    // Must not be read as 1999 with the rest ignored.
    EXPECT_TRUE(listTitles(cat(), rules, filter(kAll, kAll, "1999x", kSortHot)).empty());
    // An unknown order still lists, in the default order.
    const auto v = listTitles(cat(), rules, filter(kAll, kAll, kAll, "乱序"));
    EXPECT_EQ(v.size(), cat().ofClass(ContentClass::Series).size());
    EXPECT_TRUE(sortedBy(v, kSortUpdated));
}

TEST(ListQuery, SlicesAreTwentyFromTheIndexAndEmptyPastTheEnd) {
    const auto all = listTitles(cat(), rulesFor(ContentClass::Movie), ListRequest{});
    // Keeps the slice at 7 full, which needs 27 titles.
    ASSERT_GT(all.size(), 45u);
    struct Case {
        int index;
        size_t size;
    };
    // With 50 titles, index 47 leaves 3 and index 50 is just past the last one and gives none. A
    // negative index gives none either.
    for (const Case& c : {Case{0, 20}, Case{7, 20}, Case{static_cast<int>(all.size()) - 3, 3},
                          Case{static_cast<int>(all.size()), 0}, Case{100000, 0}, Case{-1, 0}}) {
        const auto s = sliceFrom(all, c.index);
        ASSERT_EQ(s.size(), c.size) << c.index;
        // An empty slice has no front, and its index may lie outside the list.
        if (!s.empty()) {
            EXPECT_EQ(s.front(), all[static_cast<size_t>(c.index)]);
        }
    }
}

TEST(ListQuery, SearchMatchesInitialPrefixesInAnyCaseAndCountsPerClass) {
    // ZZZZZ matches nothing, and the empty key is a prefix of every title's initials.
    for (const std::string key : {"X", "xh", "XHZ", "HXZH", "Q", "ZZZZZ", ""}) {
        const SearchResult all = searchByInitials(cat(), key, 0);
        std::string upper = key;
        // toupper is undefined for negative values, hence the step through unsigned char.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        int expected = 0;
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        for (const Title& t : cat().titles()) expected += t.initials.rfind(upper, 0) == 0;
        EXPECT_EQ(all.counts[0], expected) << key;
        EXPECT_EQ(static_cast<int>(all.matches.size()), expected);
        int sum = 0;
        // Classes run from 1 to 5. Asking for 0 means all of them, and counts[0] holds the total.
        for (int cls = 1; cls <= 5; ++cls) {
            const SearchResult one = searchByInitials(cat(), key, cls);
            EXPECT_EQ(one.counts, all.counts) << "counts do not depend on the class asked for";
            EXPECT_EQ(static_cast<int>(one.matches.size()), all.counts[static_cast<size_t>(cls)]);
            for (const Title* t : one.matches) EXPECT_EQ(static_cast<int>(t->cls), cls);
            sum += all.counts[static_cast<size_t>(cls)];
        }
        // Every match is counted in exactly one class, so the five counts add up to the total.
        EXPECT_EQ(sum, all.counts[0]);
    }
    EXPECT_GT(searchByInitials(cat(), "x", 0).counts[0], 0);
    EXPECT_EQ(searchByInitials(cat(), "ZZZZZ", 0).counts[0], 0);
}

}  // namespace
}  // namespace catalog
