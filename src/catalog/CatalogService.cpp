#include "catalog/CatalogService.h"

#include "catalog/ChannelRules.h"
#include "catalog/MediaClip.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace catalog {

namespace {

// A request the service cannot make sense of; answered with 400.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The request is well formed but names nothing that exists; answered with 404.
struct NotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Keeps a missing parameter apart from one sent empty: text() falls back only for the missing one,
// and whole() refuses the empty one.
std::optional<std::string> param(const Query& q, const std::string& name) {
    auto it = q.find(name);
    if (it == q.end()) return std::nullopt;
    return it->second;
}

std::string text(const Query& q, const std::string& name, const std::string& fallback = {}) {
    return param(q, name).value_or(fallback);
}

// Accepts digits with an optional leading minus, at most 10 characters in all; a plus sign, a
// space or a lone "-" is refused. `out` is written only on success.
bool parseWhole(const std::string& s, long lo, long hi, long* out) {
    if (s.empty() || s.size() > 10) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Without a fallback the parameter is required. The fallback is returned as it is, without the
// range check. The default upper bound fits an int, so the cast at the end loses nothing; a caller
// that passes a larger `hi` would break that.
int whole(const Query& q, const std::string& name, std::optional<int> fallback, long lo = 0, long hi = 1000000000) {
    auto v = param(q, name);
    if (!v) {
        if (fallback) return *fallback;
        throw BadRequest("missing parameter '" + name + "'");
    }
    long out = 0;
    if (!parseWhole(*v, lo, hi, &out))
        throw BadRequest("parameter '" + name + "' must be a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi));
    return static_cast<int>(out);
}

// Query texts go back out inside JSON and into comparisons; a text that is not UTF-8 is
// refused here rather than breaking the JSON writer later.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes that must follow this lead byte.
        size_t n = 0;
        if (c < 0x80) n = 0;
        else if ((c >> 5) == 6) n = 1;
        else if ((c >> 4) == 14) n = 2;
        else if ((c >> 3) == 30) n = 3;
        else return false;
        // Refuses a sequence cut off by the end of the text: a lone C3 needs one more byte, so 0 +
        // 1 >= 1 fails, while C3 A9 passes with 0 + 1 < 2.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n + 1;
    }
    return true;
}

Reply json(const nlohmann::json& j, int status = 200) {
    Reply r;
    r.status = status;
    // Bytes that are not UTF-8 are replaced in the output; the writer's default would throw.
    r.body = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

const char* className(ContentClass c) {
    switch (c) {
        case ContentClass::Movie: return "电影";
        case ContentClass::Series: return "电视剧";
        case ContentClass::Animation: return "动漫";
        case ContentClass::Variety: return "综艺";
        case ContentClass::Live: return "直播";
        default: return "专题";
    }
}

constexpr const char* kApi = "/api/android/";

}  // namespace

CatalogService::CatalogService(uint64_t seed, VersionOffer offer)
    : cat_(Catalogue::generate(seed)), offer_(std::move(offer)) {}

// The catalogue's base count plus the likes added through like(); an unknown actor has 0.
int CatalogService::likes(int actorId) const {
    const Actor* a = cat_.actor(actorId);
    if (!a) return 0;
    std::lock_guard<std::mutex> lock(likesMutex_);
    auto it = extraLikes_.find(actorId);
    return a->baseLikes + (it == extraLikes_.end() ? 0 : it->second);
}

// The actor must exist, as the pointer is used unchecked; api() looks it up first. A first like
// starts from a new zero entry, so it returns the base count plus 1.
int CatalogService::like(int actorId) {
    const Actor* a = cat_.actor(actorId);
    std::lock_guard<std::mutex> lock(likesMutex_);
    return a->baseLikes + ++extraLikes_[actorId];
}

Reply CatalogService::handle(const std::string& path, const Query& query, const std::string& base) {
    try {
        // Done before any routing, so that every branch below can put query text into its reply.
        for (const auto& [name, value] : query)
            if (!validUtf8(name) || !validUtf8(value)) throw BadRequest("query text is not UTF-8");
        // rfind with position 0 tests only the start of the path. The prefix is cut off, so
        // "/api/android/play" reaches api() as "play".
        if (path.rfind(kApi, 0) == 0) return api(path.substr(std::char_traits<char>::length(kApi)), query, Replies(cat_, base));
        if (path.rfind("/img/", 0) == 0) return picture(path);
        if (path.rfind("/media/", 0) == 0) return media(path);
        if (path == "/update/package" || path == "/update/patch") {
            const UpdateFile& file = path == "/update/patch" ? updates_.patch() : updates_.package();
            Reply r;
            r.contentType = file.contentType;
            // The bytes are copied for each request, so the reply does not depend on the update
            // file object.
            r.shared = std::make_shared<const std::string>(file.bytes);
            return r;
        }
        throw NotFound("no such address");
    } catch (const BadRequest& e) {
        return json(Replies::error(400, e.what()), 400);
    } catch (const NotFound& e) {
        return json(Replies::error(404, e.what()), 404);
    }
}

Reply CatalogService::api(const std::string& route, const Query& q, const Replies& replies) {
    // Shared by the routes that need an existing title: a missing or malformed id ends in 400, an
    // unknown one in 404.
    auto titleOf = [&](const char* name) -> const Title& {
        const Title* t = cat_.title(whole(q, name, std::nullopt));
        if (!t) throw NotFound("no such title");
        return *t;
    };
    if (route == "recommend/index") return json(replies.recommend());
    if (route.rfind("lists/", 0) == 0) {
        const ChannelRules* rules = rulesForList(route.substr(6));
        if (!rules) throw NotFound("no such list");
        ListRequest req;
        req.classify = text(q, "classify", kAll);
        req.sort = text(q, "classifySub1");
        req.type = text(q, "classifySub2");
        req.region = text(q, "classifySub3");
        req.year = text(q, "classifySub4");
        return json(replies.list(*rules, req, whole(q, "index", 0)));
    }
    if (route == "info/movie" || route == "info/teleplay") return json(replies.details(titleOf("id")));
    if (route == "play") {
        const Title& t = titleOf("id");
        // Episodes count from 1, which is also the default. An index below 1 is refused by whole()
        // with 400, one past the last episode with 404.
        const int index = whole(q, "index", 1, 1);
        if (index > t.episodes) throw NotFound("no such episode");
        return json(replies.play(t, index));
    }
    if (route == "info/starList") return json(replies.starList(titleOf("id")));
    if (route == "info/star" || route == "star/like") {
        const Actor* a = cat_.actor(whole(q, "id", std::nullopt));
        if (!a) throw NotFound("no such actor");
        // Only star/like changes the count; info/star just reads it.
        return json(route == "star/like" ? replies.like(like(a->id)) : replies.star(*a, likes(a->id)));
    }
    if (route == "info/subject") {
        const Topic* t = cat_.topic(whole(q, "id", std::nullopt));
        if (!t) throw NotFound("no such topic");
        return json(replies.subject(*t));
    }
    if (route == "search/name")
        return json(replies.search(text(q, "key"), whole(q, "class", 0, 0, 5), whole(q, "index", 0)));
    if (route == "user/profile") return json(replies.profile());
    if (route == "info/total") return episodeTotal(q, replies);
    if (route == "system/version") return json(replies.version(offer_, updates_.fileFor(text(q, "ver"))));
    throw NotFound("no such address");
}

// Overrides the catalogue's total in the episodeTotal() reply only; play and media still check
// against the title's own episode count.
void CatalogService::setEpisodeTotal(int titleId, int total) {
    std::lock_guard<std::mutex> lock(totalsMutex_);
    episodeTotals_[titleId] = total;
}

Reply CatalogService::episodeTotal(const Query& q, const Replies& replies) {
    // An unknown title is no 404 here: the null pointer goes on to the reply builder, and only a
    // known title can have an override.
    const Title* t = cat_.title(whole(q, "id", std::nullopt));
    nlohmann::json reply = replies.episodeTotal(t);
    if (t) {
        std::lock_guard<std::mutex> lock(totalsMutex_);
        if (auto it = episodeTotals_.find(t->id); it != episodeTotals_.end()) reply["data"]["num"] = it->second;
    }
    return json(reply);
}

Reply CatalogService::picture(const std::string& path) {
    int w = 0, h = 0, id = 0, used = 0;
    char kind[16] = {};
    // %n is not counted in the result, hence 4. It is reached only after ".jpg" has matched, and
    // comparing it with the path's length refuses trailing text: "/img/320x180/title/7.jpg" gives
    // 24, its full length. The width 15 leaves room for the terminator in `kind`.
    if (std::sscanf(path.c_str(), "/img/%5dx%5d/%15[a-z]/%9d.jpg%n", &w, &h, kind, &id, &used) != 4 ||
        static_cast<size_t>(used) != path.size())
        throw NotFound("no such picture");
    if (w < 16 || h < 16 || w > 1920 || h > 1080) throw BadRequest("picture size out of range");
    const std::string k = kind;
    std::string caption, subtitle;
    // Multiplying by an odd number modulo 2^32 keeps different ids apart: id 1 gives 2654435761
    // and id 2 gives 1013904226.
    uint32_t key = static_cast<uint32_t>(id) * 2654435761u;
    if (k == "title") {
        const Title* t = cat_.title(id);
        if (!t) throw NotFound("no such title");
        caption = t->name, subtitle = className(t->cls);
    } else if (k == "actor") {
        const Actor* a = cat_.actor(id);
        if (!a) throw NotFound("no such actor");
        caption = a->name, subtitle = "演员";
    } else if (k == "topic" || k == "topicbg") {
        const Topic* t = cat_.topic(id);
        if (!t) throw NotFound("no such topic");
        caption = t->name, subtitle = k == "topic" ? "专题" : t->blurb;
        // Gives a topic a different key from the title or actor with the same id; a topic's
        // picture and its backdrop share one.
        key ^= 0x5bd1e995u;
    } else if (k == "user" && id == 1) {
        caption = "演示用户", subtitle = "个人";
    } else {
        throw NotFound("no such picture");
    }
    Reply r;
    r.contentType = "image/jpeg";
    // The path holds the size, kind and id, so it identifies the picture. Two threads may both
    // miss and draw it; put() then gives both the copy stored first.
    if (!(r.shared = cache_.find(path))) {
        std::string bytes = k == "topicbg" ? pictures_.backdropJpeg(w, h, caption, subtitle, key)
                                           : pictures_.jpeg(w, h, caption, subtitle, key);
        // Neither catch in handle() takes this, so it leaves the service, and the HTTP server's
        // exception handler answers 500.
        if (bytes.empty()) throw std::runtime_error("picture could not be made");
        r.shared = cache_.put(path, std::move(bytes));
    }
    return r;
}

void CatalogService::setMediaFile(std::string bytes) {
    mediaFile_ = std::make_shared<const std::string>(std::move(bytes));
}

Reply CatalogService::media(const std::string& path) {
    int id = 0, index = 0, used = 0;
    if (std::sscanf(path.c_str(), "/media/%9d/%5d.avi%n", &id, &index, &used) != 2 || static_cast<size_t>(used) != path.size())
        throw NotFound("no such clip");
    const Title* t = cat_.title(id);
    if (!t || index < 1 || index > t->episodes) throw NotFound("no such clip");
    Reply r;
    if (mediaFile_) {
        r.contentType = "application/octet-stream";
        r.shared = mediaFile_;
        return r;
    }
    r.contentType = "video/x-msvideo";
    if (!(r.shared = cache_.find(path))) {
        // Still frames that say what is playing and count the seconds, clear of the player's
        // bar at the bottom; long enough for a seek of ten seconds to show, and made only
        // when first asked for.
        constexpr int kW = 640, kH = 360, kFps = 2, kSeconds = 24;
        const std::string caption = hasEpisodes(t->cls) ? t->name + " 第" + std::to_string(index) + "集" : t->name;
        std::vector<std::string> frames;
        for (int second = 0; second < kSeconds; ++second) {
            char clock[16];
            std::snprintf(clock, sizeof clock, "00:%02d", second);
            frames.push_back(pictures_.backdropJpeg(kW, kH, caption, clock, static_cast<uint32_t>(id) * 2654435761u));
            if (frames.back().empty()) throw std::runtime_error("clip could not be made");
            frames.insert(frames.end(), kFps - 1, frames.back());
        }
        r.shared = cache_.put(path, motionJpegAvi(frames, kW, kH, kFps));
    }
    return r;
}

}  // namespace catalog
