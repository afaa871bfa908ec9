/*
 * Turns catalogue entries into the JSON that the portal's screens read. The reply methods are
 * const and keep no state between calls: they read the shared catalogue, resolve ids in it and put
 * base_ in front of picture and media addresses. Ids the catalogue does not know are dropped from
 * casts, works and topics, so a reply can be shorter than its source list. Small text helpers are
 * shared, so a title's remark reads the same on the recommendation page, in lists and in topics.
 */
#include "catalog/Replies.h"

#include "catalog/RecommendLayout.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace catalog {

using nlohmann::json;

namespace {

// Sizes of the picture areas of the screens that show each picture.
constexpr int kPosterW = 240, kPosterH = 300;    // list tile 266×400
// These sizes end up in the picture address through imagePath, so changing one changes the address
// that clients request.
constexpr int kCoverW = 450, kCoverH = 650;      // detail scene poster
constexpr int kFindW = 240, kFindH = 308;        // search tile 266×410
constexpr int kStarW = 360, kStarH = 525;        // actor list tile 400×700
constexpr int kPhotoW = 360, kPhotoH = 510;      // actor photo
constexpr int kWorkW = 243, kWorkH = 270;        // actor works tile 270×360
constexpr int kItemW = 315, kItemH = 375;        // topic tile 350×500
constexpr int kAvatarW = 250, kAvatarH = 340;    // profile picture

// The separator goes in only once out holds text, so none trails at the end and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : sep) + p;
    return out;
}

// Two genres A and B from 2019 give "A B · 2019"; a live channel shows its group in place of the
// year.
std::string context(const Title& t) {
    return joined(t.genres, " ") + " · " + (t.cls == ContentClass::Live ? t.group : std::to_string(t.year));
}

// A title with episodes shows its progress, a live channel its group, and the rest their region
// and year.
std::string remark(const Title& t) {
    if (hasEpisodes(t.cls)) return Replies::stateText(t);
    if (t.cls == ContentClass::Live) return t.group;
    return t.region + " · " + std::to_string(t.year);
}

}  // namespace

// Gives the path alone, such as "/img/240x300/title/7.jpg"; Replies::image adds the base.
std::string imagePath(int width, int height, const std::string& kind, int id) {
    return "/img/" + std::to_string(width) + "x" + std::to_string(height) + "/" + kind + "/" + std::to_string(id) + ".jpg";
}

// Carries no "data" member, unlike the reply episodeTotal gives for an unknown title.
json Replies::error(int code, const std::string& message) { return {{"errorcode", code}, {"error", message}}; }

// With 12 episodes, a finished title gives "全12集" and a running one "更新至12集".
std::string Replies::stateText(const Title& t) {
    return (t.finished ? "全" : "更新至") + std::to_string(t.episodes) + "集";
}

// Keeps one decimal place even for whole grades, so 8 becomes "8.0".
std::string Replies::gradeText(const Title& t) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f", t.grade);
    return b;
}

// Walks the slots in layout order and fills each with a topic or a title of its class. Earlier
// slots choose first, so reordering the layout can change which titles the later ones get.
json Replies::recommend() const {
    json data = json::array();
    // Ids of the titles already placed, shared by all slots so that no title stands on the page
    // twice. Topics are not tracked here.
    std::set<int> used;
    std::vector<const Topic*> topics;
    for (const Topic& t : cat_.topics()) topics.push_back(&t);
    size_t nextTopic = 0;
    for (const RecommendSlot& s : recommendSlots()) {
        json tile = {{"type", kCtlTypeFree},       {"class", static_cast<int>(s.cls)}, {"left", s.left},
                     {"top", s.top},               {"width", s.width},                 {"height", s.height},
                     {"CroIndex", s.croIndex},     {"VerIndex", s.verIndex},           {"CroSpace", s.croSpace},
                     {"VerSpace", s.verSpace}};
        if (s.cls == ContentClass::Topic) {
            // Topics are dealt in turn and start over when they run out: with two topics, a third
            // topic slot shows the first again.
            const Topic& topic = *topics[nextTopic++ % topics.size()];
            tile.update({{"id", topic.id}, {"kind", kCtlKindTopic}, {"name", topic.name}, {"title", topic.blurb},
                         {"remark", "共" + std::to_string(topic.items.size()) + "部"},
                         {"img", image(s.width, s.height, "topic", topic.id)}});
        } else {
            auto pool = cat_.ofClass(s.cls);
            // New titles go ahead only when the slot asks for it; otherwise heat alone decides.
            // With heats 90, 80 and 70 where only the last is new, a preferNew slot ranks the 70
            // first and another slot the 90. The sort is stable, so titles of equal heat keep the
            // order ofClass gave them.
            std::stable_sort(pool.begin(), pool.end(), [&](const Title* a, const Title* b) {
                if (s.preferNew && a->isNew != b->isNew) return a->isNew;
                return a->hot > b->hot;
            });
            const Title* pickTitle = nullptr;
            // insert reports false for an id placed earlier, so the walk moves on to the next best
            // title; the first id it accepts is marked as used in the same step.
            for (const Title* t : pool)
                if (used.insert(t->id).second) {
                    pickTitle = t;
                    break;
                }
            // When the class has no unused title left, the slot is left out of the reply instead
            // of being sent as an empty tile.
            if (!pickTitle) continue;
            const Title& t = *pickTitle;
            tile.update({{"id", t.id}, {"kind", t.isNew ? kCtlKindNew : kCtlKindNone}, {"name", t.name},
                         {"title", context(t)}, {"remark", remark(t)}, {"img", image(s.width, s.height, "title", t.id)}});
        }
        data.push_back(std::move(tile));
    }
    return {{"errorcode", 0}, {"data", std::move(data)}};
}

// The grade goes out as text here, while details sends the score as a number.
json Replies::listItem(const Title& t) const {
    json item = {{"VideoID", t.id},        {"VideoName", t.name},        {"VideoContext", context(t)},
                 {"VideoRemark", remark(t)}, {"VideoGrade", gradeText(t)}, {"VideoImg", image(kPosterW, kPosterH, "title", t.id)}};
    // The player takes the live list along with a channel, so each channel names its stream.
    if (t.cls == ContentClass::Live) item["VideoUrl"] = base_ + "/media/" + std::to_string(t.id) + "/1.avi";
    return item;
}

// total counts the whole filtered list, not the slice that is sent, so it does not depend on
// index.
json Replies::list(const ChannelRules& rules, const ListRequest& req, int index) const {
    const auto all = listTitles(cat_, rules, req);
    json data = json::array();
    for (const Title* t : sliceFrom(all, index)) data.push_back(listItem(*t));
    return {{"errorcode", 0}, {"total", static_cast<int>(all.size())}, {"data", std::move(data)}};
}

json Replies::details(const Title& t) const {
    std::vector<std::string> cast;
    // An id without an actor leaves neither a name nor a gap in the joined text.
    for (int id : t.cast)
        if (const Actor* a = cat_.actor(id)) cast.push_back(a->name);
    json d = {{"id", t.id},
              {"name", t.name},
              {"director", t.director},
              {"mainpeople", joined(cast, " ")},
              {"area", t.region},
              {"type", joined(t.genres, " ")},
              {"describe", t.description},
              {"date", t.date},
              {"quality", t.quality},
              {"img", image(kCoverW, kCoverH, "title", t.id)}};
    // An unrated title has no score member at all, so a reader must test for it first. The same
    // holds for state and total on titles without episodes.
    if (t.rated) d["score"] = t.grade;
    if (hasEpisodes(t.cls)) {
        d["state"] = stateText(t);
        // Variety shows count their episodes in text, as some services do.
        d["total"] = t.cls == ContentClass::Variety ? json(std::to_string(t.episodes)) : json(t.episodes);
    }
    return {{"errorcode", 0}, {"data", std::move(d)}};
}

// The index goes into the address as given, so its range is the caller's to check. Episode 3 of
// title 7 gives "/media/7/3.avi" after the base.
json Replies::play(const Title& t, int index) const {
    // Stays empty for a title without episodes, whose name then stands alone as the title.
    const std::string part = hasEpisodes(t.cls) ? "第" + std::to_string(index) + "集" : std::string();
    return {{"errorcode", 0},
            {"data",
             {{"id", t.id},
              {"name", t.name},
              {"class", static_cast<int>(t.cls)},
              {"index", index},
              {"title", part.empty() ? t.name : t.name + " " + part},
              {"url", base_ + "/media/" + std::to_string(t.id) + "/" + std::to_string(index) + ".avi"}}}};
}

json Replies::starList(const Title& t) const {
    json data = json::array();
    for (int id : t.cast)
        if (const Actor* a = cat_.actor(id))
            data.push_back({{"id", a->id}, {"name", a->name}, {"img", image(kStarW, kStarH, "actor", a->id)}});
    return {{"errorcode", 0}, {"data", std::move(data)}};
}

// The like count comes from the caller, as nothing is stored here. Titles come first in the works,
// then topics, and the class member tells the two apart.
json Replies::star(const Actor& a, int likes) const {
    json works = json::array();
    for (int id : a.works)
        if (const Title* t = cat_.title(id))
            works.push_back({{"id", t->id}, {"name", t->name}, {"class", static_cast<int>(t->cls)},
                             {"img", image(kWorkW, kWorkH, "title", t->id)}});
    for (int id : a.topics)
        if (const Topic* topic = cat_.topic(id))
            works.push_back({{"id", topic->id}, {"name", topic->name}, {"class", static_cast<int>(ContentClass::Topic)},
                             {"img", image(kWorkW, kWorkH, "topic", topic->id)}});
    return {{"errorcode", 0}, {"id", a.id},   {"name", a.name},
            {"describe", a.description}, {"good", likes}, {"img", image(kPhotoW, kPhotoH, "actor", a.id)},
            {"data", std::move(works)}};
}

// The double braces around recv make it an object; a single pair would become a two-element array.
json Replies::like(int likes) const { return {{"errorcode", 0}, {"data", {{"recv", likes}}}}; }

// Items keep the topic's own order, and unknown ids are skipped.
json Replies::subject(const Topic& topic) const {
    json items = json::array();
    for (int id : topic.items) {
        const Title* t = cat_.title(id);
        if (!t) continue;
        items.push_back({{"VideoID", t->id},
                         {"VideoKind", t->isNew ? kCtlKindNew : kCtlKindNone},
                         {"VideoClass", static_cast<int>(t->cls)},
                         {"VideoName", t->name},
                         {"VideoTitle", t->name},
                         {"VideoRemark", remark(*t)},
                         // A title without a score (a live channel) shows none on its tile either.
                         {"VideoGrade", t->rated ? gradeText(*t) + "分" : std::string()},
                         {"VideoImg", image(kItemW, kItemH, "title", t->id)}});
    }
    return {{"errorcode", 0},
            {"data",
             {{"SubJectID", topic.id},
              {"SubJectName", topic.name},
              {"SubJectImg", image(1920, 1080, "topicbg", topic.id)},
              {"VideoItem", std::move(items)}}}};
}

// The counts are read by position, so this order must match the one searchByInitials fills in.
// They come from the search result, not from the slice sent as data.
json Replies::search(const std::string& key, int cls, int index) const {
    const SearchResult r = searchByInitials(cat_, key, cls);
    json data = json::array();
    for (const Title* t : sliceFrom(r.matches, index))
        data.push_back({{"VideoID", t->id}, {"VideoName", t->name}, {"class", static_cast<int>(t->cls)},
                        {"VideoImg", image(kFindW, kFindH, "title", t->id)}});
    return {{"errorcode", 0},
            {"total",
             {{"all", r.counts[0]}, {"movie", r.counts[1]}, {"teleplay", r.counts[2]}, {"cartoon", r.counts[3]},
              {"variety", r.counts[4]}, {"live", r.counts[5]}}},
            {"data", std::move(data)}};
}

// A fixed demo user; only the picture's base address varies.
json Replies::profile() const {
    return {{"errorcode", 0}, {"data", {{"id", 1}, {"name", "演示用户"}, {"img", image(kAvatarW, kAvatarH, "user", 1)}}}};
}

json Replies::episodeTotal(const Title* t) const {
    // An unknown title is answered, not refused: the portal asks for every saved series at
    // once and would show a network notice for each refusal.
    if (!t) return {{"errorcode", 1}, {"error", "no such title"}, {"data", json::object()}};
    return {{"errorcode", 0}, {"data", {{"id", t->id}, {"num", t->episodes}}}};
}

// The size is that of the served bytes, while the digest and signature were taken when the file
// was published.
json Replies::version(const VersionOffer& offer, const UpdateFile& file) const {
    json reply = {{"errorcode", 0},          {"version", offer.version},
                  {"updatetext", offer.text}, {"force", offer.force ? 1 : 0},
                  {"url", base_ + file.path}, {"size", file.bytes.size()},
                  {"sha256", file.sha256Hex}};
    // An unsigned file has no signature member, rather than an empty one.
    if (!file.signatureHex.empty()) reply["signature"] = file.signatureHex;
    return reply;
}

}  // namespace catalog
