/*
 * Generates whole catalogues and checks the promises that other code can build on: enough titles
 * of each kind, the same result for the same seed, unique ids and names, and references between
 * titles, actors and topics that lead somewhere. The content is invented by the generator, so the
 * tests mostly state limits and relations instead of exact values. The channel rules are checked
 * against the same titles, so a change to either side can fail here.
 */
#include "catalog/Catalogue.h"
#include "catalog/ChannelRules.h"
#include "catalog/Words.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace catalog {
namespace {

// Everything that describes a title, so that two catalogues can be compared whole.
std::string fingerprint(const Catalogue& c) {
    std::string s;
    for (const Title& t : c.titles()) {
        // Numbers and text are joined into one string, so a difference in a single field is enough
        // to make two catalogues unequal.
        s += std::to_string(t.id) + t.name + t.initials + t.region + std::to_string(t.year) + t.date + t.director +
             t.description + std::to_string(t.grade) + std::to_string(t.hot) + std::to_string(t.episodes);
        for (const auto& g : t.genres) s += g;
        for (int a : t.cast) s += std::to_string(a);
    }
    for (const Actor& a : c.actors()) s += a.name + a.description + std::to_string(a.baseLikes);
    for (const Topic& t : c.topics())
        for (int i : t.items) s += std::to_string(i);
    return s;
}

// Counts the bytes that start a character. UTF-8 continuation bytes have the top bits 10, so a
// Chinese character of three bytes such as E4 B8 AD adds 1 for E4 and 0 for the other two.
size_t utf8Chars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(Catalogue, HasTheAdvertisedSizeOfEveryKind) {
    const Catalogue c = Catalogue::generate();
    EXPECT_GE(c.ofClass(ContentClass::Movie).size(), 200u);
    EXPECT_GE(c.ofClass(ContentClass::Series).size(), 120u);
    EXPECT_GE(c.ofClass(ContentClass::Animation).size(), 60u);
    EXPECT_GE(c.ofClass(ContentClass::Variety).size(), 60u);
    // The number of live channels is exact, where the other kinds only have a minimum.
    EXPECT_EQ(c.ofClass(ContentClass::Live).size(), 40u);
    EXPECT_GE(c.topics().size(), 10u);
    EXPECT_GE(c.actors().size(), 80u);
}

TEST(Catalogue, SameSeedSameCatalogueOtherSeedOtherCatalogue) {
    // Two separate runs with seed 7 must agree, so generation may not draw on the time or on state
    // left by an earlier run.
    EXPECT_EQ(fingerprint(Catalogue::generate(7)), fingerprint(Catalogue::generate(7)));
    EXPECT_NE(fingerprint(Catalogue::generate(7)), fingerprint(Catalogue::generate(8)));
}

TEST(Catalogue, TitlesAreCompleteAndUniquelyNamed) {
    const Catalogue c = Catalogue::generate();
    std::set<int> ids;
    std::set<std::string> names;
    for (const Title& t : c.titles()) {
        SCOPED_TRACE(t.name);
        // insert reports false for a value already in the set, which is how a repeated id or name
        // is caught.
        EXPECT_TRUE(ids.insert(t.id).second);
        EXPECT_TRUE(names.insert(t.name).second);
        // Compares addresses: the lookup returns the catalogue's own title and not a copy, so the
        // pointer is good only as long as the catalogue lives.
        EXPECT_EQ(c.title(t.id), &t);
        EXPECT_FALSE(t.region.empty());
        EXPECT_FALSE(t.genres.empty());
        EXPECT_FALSE(t.description.empty());
        EXPECT_FALSE(t.date.empty());
        EXPECT_GE(t.grade, 0.0);
        EXPECT_LE(t.grade, 10.0);
        EXPECT_GE(t.year, 1995);
        EXPECT_LE(t.year, 2014);
        EXPECT_FALSE(t.cast.empty());
        for (int a : t.cast) EXPECT_NE(c.actor(a), nullptr);
        // One initial per character: every character of an invented name is one syllable.
        EXPECT_EQ(t.initials.size(), utf8Chars(t.name));
        EXPECT_EQ(t.initials.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
        if (hasEpisodes(t.cls)) {
            EXPECT_GE(t.episodes, 1);
        } else {
            // A title of a class without episodes counts as one episode, not zero.
            EXPECT_EQ(t.episodes, 1);
        }
    }
    // Ids never collide across kinds, topics and actors included.
    for (const Actor& a : c.actors()) EXPECT_EQ(ids.count(a.id), 0u);
    for (const Topic& t : c.topics()) EXPECT_EQ(ids.count(t.id), 0u);
}

TEST(Catalogue, SomeSeriesNeedAScrollingEpisodePickerAndSomeAreStillAiring) {
    const Catalogue c = Catalogue::generate();
    bool longOne = false, airing = false;
    for (const Title* t : c.ofClass(ContentClass::Series)) {
        // The two properties are collected separately and may come from different series.
        longOne = longOne || t->episodes > 56;
        airing = airing || !t->finished;
    }
    EXPECT_TRUE(longOne);
    EXPECT_TRUE(airing);
}

TEST(Catalogue, EveryMenuCategoryAndLiveGroupListsSomething) {
    const Catalogue c = Catalogue::generate();
    for (ContentClass cls : {ContentClass::Movie, ContentClass::Series, ContentClass::Animation, ContentClass::Variety,
                             ContentClass::Live}) {
        const ChannelRules& rules = rulesFor(cls);
        ASSERT_EQ(rules.menu.size(), 6u);
        for (const MenuRule& rule : rules.menu) {
            int n = 0;
            // Each match adds 1, and a title may count under several entries of the menu.
            for (const Title* t : c.ofClass(cls)) n += matchesMenu(*t, rule);
            EXPECT_GE(n, 4) << rule.name;
        }
    }
}

TEST(Catalogue, TitleValuesAreAmongTheFilterChoicesOfTheirChannel) {
    const Catalogue c = Catalogue::generate();
    for (ContentClass cls : {ContentClass::Movie, ContentClass::Series, ContentClass::Animation, ContentClass::Variety}) {
        const ChannelRules& rules = rulesFor(cls);
        // The first entry of each list is left out, so a title that carries it as its region or
        // genre fails. Stepping past it requires the list to have at least one entry.
        const std::set<std::string> regions(rules.regions.begin() + 1, rules.regions.end());
        const std::set<std::string> types(rules.types.begin() + 1, rules.types.end());
        for (const Title* t : c.ofClass(cls)) {
            EXPECT_EQ(regions.count(t->region), 1u) << t->region;
            for (const auto& g : t->genres) EXPECT_EQ(types.count(g), 1u) << g;
        }
    }
}

TEST(Catalogue, ActorsHaveWorksAndTogetherCoverEveryClass) {
    const Catalogue c = Catalogue::generate();
    std::set<int> classes;
    for (const Actor& a : c.actors()) {
        for (int id : a.works) {
            const Title* t = c.title(id);
            // Fatal, because the title is dereferenced right after.
            ASSERT_NE(t, nullptr);
            classes.insert(static_cast<int>(t->cls));
            // Works are the titles that cast the actor.
            EXPECT_NE(std::find(t->cast.begin(), t->cast.end(), a.id), t->cast.end());
        }
        // Topics are not titles, so works can't contribute this class: it counts as covered when
        // some actor is linked to a topic.
        if (!a.topics.empty()) classes.insert(static_cast<int>(ContentClass::Topic));
    }
    // Written as plain numbers, so this also pins the numeric values of the six classes.
    EXPECT_EQ(classes, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST(Catalogue, TopicsHoldExistingTitlesOfSeveralClasses) {
    const Catalogue c = Catalogue::generate();
    ASSERT_NE(c.topic(1), nullptr) << "a topic opened without a known id asks for topic 1";
    for (const Topic& t : c.topics()) {
        EXPECT_GE(t.items.size(), 8u);
        std::set<ContentClass> classes;
        for (int id : t.items) {
            ASSERT_NE(c.title(id), nullptr);
            classes.insert(c.title(id)->cls);
        }
        // Items are looked up by id and their classes gathered in a set, so eight titles of one
        // class would count as 1 and fail.
        EXPECT_GE(classes.size(), 2u) << t.name;
    }
}

}  // namespace
}  // namespace catalog
