/*
 * Generates the whole sample catalogue from one seed and then answers lookups by id. The builder
 * takes every random choice from one generator, so the order of the draws is part of the result:
 * adding, removing or moving a draw changes what follows it. Titles must exist before topics and
 * actor links are made, since both are drawn from or point to them. Lookups go through maps from
 * id to vector position, which index() has to rebuild after the vectors change.
 */
#include "catalog/Catalogue.h"

#include "catalog/ChannelRules.h"
#include "catalog/Random.h"
#include "catalog/Words.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace catalog {

namespace {

// The id bases are 10000 apart, so each count has to stay below that: 200 movies take the ids
// 10001 to 10200. castTitle draws ids up to kActorIdBase + kActors and relies on makeActors having
// numbered the actors without gaps.
constexpr int kMovies = 200, kSeries = 120, kAnimation = 60, kVariety = 60, kActors = 80;

struct TopicPlan {
    const char* name;
    const char* blurb;
    // When set, every other draw for the topic, starting with the first, is a live channel.
    bool withLive;
};
const TopicPlan kTopics[] = {
    {"年度口碑佳作", "这一年里观众评分最高的作品", false}, {"热血动作合集", "拳拳到肉的动作大片", false},
    {"浪漫爱情季", "献给每一位心动的人", false},           {"悬疑烧脑推荐", "真相只有一个", false},
    {"合家欢动画展", "大人小孩都爱看", false},             {"综艺欢乐周末", "周末就要笑出声", false},
    {"经典剧集重温", "百看不厌的好剧", false},             {"科幻奇幻之旅", "脑洞大开的想象世界", false},
    {"体育直播专题", "精彩赛事一网打尽", true},            {"新片速递", "刚刚上线的新作", false}};

// Fixed width keeps dates in one form: month 3 and day 7 give "03" and "07".
std::string twoDigits(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

}  // namespace

class CatalogueBuilder {
public:
    explicit CatalogueBuilder(uint64_t seed) : rng_(seed) { cat_.seed_ = seed; }

    // Good for one call only, because the finished catalogue is moved out of the builder at the
    // end.
    Catalogue build() {
        makeActors();
        makeChannel(ContentClass::Movie, kMovieIdBase, kMovies, dramaSuffixes());
        makeChannel(ContentClass::Series, kSeriesIdBase, kSeries, dramaSuffixes());
        makeChannel(ContentClass::Animation, kAnimationIdBase, kAnimation, animationSuffixes());
        makeChannel(ContentClass::Variety, kVarietyIdBase, kVariety, varietySuffixes());
        makeLive();
        // linkWorks looks titles up by id, so titleAt_ has to be filled before it runs.
        cat_.index();
        makeTopics();
        linkWorks();
        // The topics were added after the first indexing; without a second one topic() would find
        // none of them.
        cat_.index();
        return std::move(cat_);
    }

private:
    std::string personName() { return rng_.pick(surnames()) + rng_.pick(givenNames()); }

    void makeActors() {
        std::set<std::string> used;
        for (int i = 1; i <= kActors; ++i) {
            Actor a;
            a.id = kActorIdBase + i;
            // insert() reports in second whether the name was new, so a repeated name is drawn
            // again. This ends only if the word lists can form at least kActors different names.
            do a.name = personName();
            while (!used.insert(a.name).second);
            a.description = a.name + "，出生于" + rng_.pick(plotPlaces()) + "，" + std::to_string(rng_.range(1970, 1995)) +
                            "年出道，以饰演" + rng_.pick(plotPeople()) + "一角为观众熟知。";
            a.baseLikes = rng_.range(0, 5000);
            cat_.actors_.push_back(std::move(a));
        }
    }

    // A name that no other title has; now and then a sequel, whose number joins the initials.
    void nameTitle(Title& t, const std::vector<Word>& suffixes) {
        // The first 51 attempts (0 to 50) add a number only by chance; after that each attempt
        // adds one, which opens up fresh names once the plain combinations run short. Nothing
        // checks that a title without the number exists, so a "2" may stand alone.
        for (int attempt = 0;; ++attempt) {
            const Word& p = rng_.pick(titlePrefixes());
            const Word& s = rng_.pick(suffixes);
            std::string name = p.text + s.text, initials = p.initials + s.initials;
            if (attempt > 50 || rng_.chance(4)) {
                const int part = rng_.range(2, 3);
                name += std::to_string(part);
                initials += std::to_string(part);
            }
            // The insertion both tests and reserves the name. names_ is shared by the channels
            // made through here, so a movie and a series cannot get the same name.
            if (names_.insert(name).second) {
                t.name = name;
                t.initials = initials;
                return;
            }
        }
    }

    // Needs at least one entry after the first. An empty avoid means no restriction, as the lists
    // hold no empty text.
    std::string otherThan(const std::vector<std::string>& choices, const std::string& avoid) {
        // choices[0] is the "any" entry of a filter list and never a title's own value.
        for (int i = 0; i < 20; ++i) {
            const std::string& c = choices[static_cast<size_t>(rng_.range(1, static_cast<int>(choices.size()) - 1))];
            if (c != avoid) return c;
        }
        // Twenty draws in a row hit the value to avoid. Giving it back bounds the loop, so callers
        // must accept a repeat; for a title it means the same genre listed twice.
        return avoid;
    }

    void describe(Title& t) {
        t.description = "《" + t.name + "》讲述了" + rng_.pick(plotPlaces()) + "的" + rng_.pick(plotPeople()) + "在" +
                        rng_.pick(plotEvents()) + "之后" + rng_.pick(plotOutcomes()) + "的故事。";
    }

    // A minYear of 0 means no lower limit from the menu category, and the years then start at
    // 1995. Other values must not exceed 2014. Days stop at 28 so that every month has them.
    void datesAndScores(Title& t, int minYear) {
        t.year = minYear ? rng_.range(minYear, 2014) : rng_.range(1995, 2014);
        const int month = rng_.range(1, 12), day = rng_.range(1, 28);
        t.date = std::to_string(t.year) + "-" + twoDigits(month) + "-" + twoDigits(day);
        // A sort key, not a count of days: 372 is 12 months of 31 days, so a later date always
        // gets a larger number. 2014-03-28 gives 24*372 + 2*31 + 28 = 9018 and 2014-04-01 gives
        // 24*372 + 3*31 + 1 = 9022.
        t.updated = (t.year - 1990) * 372 + (month - 1) * 31 + day;
        // Dividing by 10.0 keeps the decimal, for grades from 5.0 to 9.6.
        t.grade = rng_.range(50, 96) / 10.0;
        t.hot = rng_.range(1, 99999);
        t.quality = rng_.chance(60) ? 2 : 1;
        // The chance is drawn only for titles of 2014, so the year also decides how many random
        // numbers a title uses up.
        t.isNew = t.year >= 2014 && rng_.chance(60);
    }

    // Repeated actors are discarded and drawn again, so count must not exceed kActors or the loop
    // would not end. The director gets a newly drawn name that is not checked against the actors.
    void castTitle(Title& t, int count) {
        while (static_cast<int>(t.cast.size()) < count) {
            const int id = kActorIdBase + rng_.range(1, kActors);
            if (std::find(t.cast.begin(), t.cast.end(), id) == t.cast.end()) t.cast.push_back(id);
        }
        t.director = personName();
    }

    void makeChannel(ContentClass cls, int idBase, int count, const std::vector<Word>& suffixes) {
        const ChannelRules& rules = rulesFor(cls);
        for (int i = 0; i < count; ++i) {
            // Titles are spread over the menu categories in turn and made to fit theirs, so
            // that every category lists something.
            const MenuRule& home = rules.menu[static_cast<size_t>(i) % rules.menu.size()];
            Title t;
            t.id = idBase + i + 1;
            t.cls = cls;
            nameTitle(t, suffixes);
            // Region, first genre and earliest year follow the home category, which is what makes
            // matchesMenu accept the title there. For series, i = 2 and i = 8 both fall on the
            // third of six categories, so their region is 香港 or 台湾 while the genre is free.
            t.region = home.regions.empty() ? otherThan(rules.regions, "") : rng_.pick(home.regions);
            t.genres.push_back(home.genres.empty() ? otherThan(rules.types, "") : rng_.pick(home.genres));
            if (rng_.chance(50)) t.genres.push_back(otherThan(rules.types, t.genres[0]));
            datesAndScores(t, home.minYear);
            castTitle(t, rng_.range(3, 5));
            describe(t);
            if (hasEpisodes(cls)) {
                // Episode counts run from 12 to 64 for series, 12 to 52 for animation and 6 to 30
                // for variety. Titles from before 2014 always count as finished.
                const int most = cls == ContentClass::Series ? 64 : cls == ContentClass::Animation ? 52 : 30;
                t.episodes = rng_.range(cls == ContentClass::Variety ? 6 : 12, most);
                t.finished = t.year < 2014 || rng_.chance(40);
            }
            cat_.titles_.push_back(std::move(t));
        }
    }

    void makeLive() {
        // Counts on across the groups, since restarting it for each group would give two channels
        // the same id.
        int n = 0;
        for (const ChannelGroup& g : liveChannelGroups()) {
            for (const Word& w : g.channels) {
                Title t;
                t.id = kLiveIdBase + ++n;
                t.cls = ContentClass::Live;
                t.name = w.text;
                t.initials = w.initials;
                names_.insert(w.text);
                t.group = g.group;
                t.region = "大陆";
                t.genres = {g.group};
                // Fills the year, the popularity and the sort key; the lines below replace the
                // values that do not suit a channel. With 2014 as the earliest year, the year is
                // always 2014.
                datesAndScores(t, 2014);
                t.date = "全天直播";
                t.quality = 2;
                t.rated = false;
                t.isNew = false;
                castTitle(t, 1);  // the host
                // castTitle has just set a director, which a channel does not have.
                t.director.clear();
                t.description = t.name + "，" + g.group + "，二十四小时不间断播出。";
                cat_.titles_.push_back(std::move(t));
            }
        }
    }

    void makeTopics() {
        const ContentClass mix[] = {ContentClass::Movie, ContentClass::Series, ContentClass::Animation,
                                    ContentClass::Variety, ContentClass::Movie};
        int id = 0;
        for (const TopicPlan& plan : kTopics) {
            Topic topic;
            topic.id = ++id;
            topic.name = plan.name;
            topic.blurb = plan.blurb;
            const int items = rng_.range(8, 18);
            // i counts draws, not accepted items, so a duplicate moves on to the next class
            // instead of trying the same one again. In a topic with live channels the even draws
            // are live, and draws 1, 3, 5, 7 and 9 give series, variety, movie, animation and
            // movie.
            for (int i = 0; static_cast<int>(topic.items.size()) < items; ++i) {
                const ContentClass cls = plan.withLive && i % 2 == 0 ? ContentClass::Live : mix[i % 5];
                const auto pool = cat_.ofClass(cls);
                const int tid = pool[static_cast<size_t>(rng_.range(0, static_cast<int>(pool.size()) - 1))]->id;
                if (std::find(topic.items.begin(), topic.items.end(), tid) == topic.items.end())
                    topic.items.push_back(tid);
            }
            cat_.topics_.push_back(std::move(topic));
        }
    }

    void linkWorks() {
        // The pointers stay valid because actors_ does not grow here. An id missing from the map
        // would yield a null pointer, so each cast id must belong to an actor that makeActors
        // made.
        std::map<int, Actor*> byId;
        for (Actor& a : cat_.actors_) byId[a.id] = &a;
        for (const Title& t : cat_.titles_)
            for (int actorId : t.cast) byId[actorId]->works.push_back(t.id);
        for (Actor& a : cat_.actors_) {
            // Newest first. The stable sort keeps works with the same key in catalogue order, so
            // ties always come out the same way.
            std::stable_sort(a.works.begin(), a.works.end(), [&](int x, int y) {
                return cat_.title(x)->updated > cat_.title(y)->updated;
            });
            for (const Topic& topic : cat_.topics_)
                for (int item : topic.items)
                    if (std::find(a.works.begin(), a.works.end(), item) != a.works.end()) {
                        // One shared work is enough; leaving the inner loop here lists a topic
                        // once even if it holds several works of the actor.
                        a.topics.push_back(topic.id);
                        break;
                    }
        }
    }

    Random rng_;
    Catalogue cat_;
    std::set<std::string> names_;
};

Catalogue Catalogue::generate(uint64_t seed) { return CatalogueBuilder(seed).build(); }

// Starts from empty maps, so it can be run again at any stage. Positions, unlike pointers, remain
// right when the Catalogue is copied or moved.
void Catalogue::index() {
    titleAt_.clear();
    actorAt_.clear();
    topicAt_.clear();
    for (size_t i = 0; i < titles_.size(); ++i) titleAt_[titles_[i].id] = i;
    for (size_t i = 0; i < actors_.size(); ++i) actorAt_[actors_[i].id] = i;
    for (size_t i = 0; i < topics_.size(); ++i) topicAt_[topics_[i].id] = i;
}

// The pointers lead into titles_ and are valid only as long as this catalogue is, unchanged.
std::vector<const Title*> Catalogue::ofClass(ContentClass cls) const {
    std::vector<const Title*> out;
    for (const Title& t : titles_)
        if (t.cls == cls) out.push_back(&t);
    return out;
}

// Gives nullptr for an unknown id. linkWorks skips that check because its ids come from titles_
// itself.
const Title* Catalogue::title(int id) const {
    auto it = titleAt_.find(id);
    return it == titleAt_.end() ? nullptr : &titles_[it->second];
}

const Actor* Catalogue::actor(int id) const {
    auto it = actorAt_.find(id);
    return it == actorAt_.end() ? nullptr : &actors_[it->second];
}

const Topic* Catalogue::topic(int id) const {
    auto it = topicAt_.find(id);
    return it == topicAt_.end() ? nullptr : &topics_[it->second];
}

}  // namespace catalog
