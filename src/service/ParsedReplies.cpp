#include "service/ParsedReplies.h"

#include <nlohmann/json.hpp>

#include "service/ResponseCache.h"

namespace service {

ParsedReplies::Hit ParsedReplies::fresh(const std::string& key, std::int64_t nowEpochSeconds) {
    auto found = byKey_.find(key);
    if (found == byKey_.end()) return {};
    auto it = found->second;
    if (!freshAt(it->storedAt, nowEpochSeconds)) {
        erase(it);
        return {};
    }
    order_.splice(order_.begin(), order_, it);
    return {it->reply, it->bodyBytes};
}

void ParsedReplies::put(const std::string& key, Reply reply, std::int64_t storedAt, std::size_t bodyBytes) {
    remove(key);
    // A reply larger than all the room would only push out every other.
    if (!reply || bodyBytes > maxBodyBytes_) return;
    order_.push_front({key, std::move(reply), storedAt, bodyBytes});
    byKey_[key] = order_.begin();
    bodyBytes_ += bodyBytes;
    while (bodyBytes_ > maxBodyBytes_) erase(std::prev(order_.end()));
}

void ParsedReplies::remove(const std::string& key) {
    if (auto found = byKey_.find(key); found != byKey_.end()) erase(found->second);
}

void ParsedReplies::erase(Order::iterator it) {
    bodyBytes_ -= it->bodyBytes;
    byKey_.erase(it->key);
    order_.erase(it);
}

} // namespace service
