#pragma once

#include "catalog/ByteCache.h"
#include "catalog/Catalogue.h"
#include "catalog/PictureMaker.h"
#include "catalog/Replies.h"
#include "catalog/UpdateFiles.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace catalog {

// A reply before it goes on the wire.
struct Reply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::shared_ptr<const std::string> shared;  // a cached body, used instead of body when set

    const std::string& bytes() const { return shared ? *shared : body; }
};

// Query values after percent-decoding; several values for one name keep the first.
using Query = std::multimap<std::string, std::string>;

// Answers every address of the content service. Thread-safe: the catalogue is immutable and
// the like counts and the picture cache have their own locks.
class CatalogService {
public:
    CatalogService(uint64_t seed, VersionOffer offer);

    // base: scheme and host for the addresses in replies, e.g. "http://127.0.0.1:8090".
    Reply handle(const std::string& path, const Query& query, const std::string& base);

    const Catalogue& catalogue() const { return cat_; }
    int likes(int actorId) const;
    UpdateFiles& updates() { return updates_; }
    // From now on the episode-total address reports `total` episodes for this title,
    // whatever the catalogue says; the other replies stay as they are.
    void setEpisodeTotal(int titleId, int total);
    // From now on every clip address serves these bytes (a video file) instead of the made
    // clip; called before serving starts.
    void setMediaFile(std::string bytes);
    PictureMaker& pictures() { return pictures_; }
    // What the cache of made pictures and clips holds now.
    size_t cachedBytes() const { return cache_.bytes(); }

private:
    Reply api(const std::string& route, const Query& query, const Replies& replies);
    Reply picture(const std::string& path);
    Reply media(const std::string& path);
    int like(int actorId);
    Reply episodeTotal(const Query& query, const Replies& replies);

    Catalogue cat_;
    VersionOffer offer_;
    PictureMaker pictures_;
    UpdateFiles updates_{offer_, pictures_};
    ByteCache cache_{96u << 20};
    mutable std::mutex likesMutex_;
    std::map<int, int> extraLikes_;
    mutable std::mutex totalsMutex_;
    std::map<int, int> episodeTotals_;
    std::shared_ptr<const std::string> mediaFile_;
};

}  // namespace catalog
