#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace service {

// The decoded replies of the response cache, kept in memory beside their stored bodies so
// that a fresh entry is answered without reading and decoding its body again: the same
// keys, the same ten minutes from the time the body was stored. Every write of a cache
// entry in the store passes here too, so an entry held here is the one stored. Bounded by
// the size of the bodies (what they take decoded is a few times that), the least recently
// used going first.
class ParsedReplies {
public:
    // Shared, so that a reply being handed to a screen outlives its entry being dropped by
    // that screen's callback.
    using Reply = std::shared_ptr<const std::optional<nlohmann::json>>;
    struct Hit {
        Reply reply;
        std::size_t bodyBytes = 0;
    };

    // Decoded, a reply takes about five times its text: 256 KB of bodies (some eight list
    // replies of a channel page) take a little more than a megabyte.
    static constexpr std::size_t kMaxBodyBytes = 256 << 10;

    explicit ParsedReplies(std::size_t maxBodyBytes = kMaxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

    // The reply stored under `key` if it is still fresh at `now`; a stale one goes.
    Hit fresh(const std::string& key, std::int64_t nowEpochSeconds);
    void put(const std::string& key, Reply reply, std::int64_t storedAt, std::size_t bodyBytes);
    void remove(const std::string& key);
    void clear() {
        order_.clear();
        byKey_.clear();
        bodyBytes_ = 0;
    }

    std::size_t size() const { return byKey_.size(); }
    std::size_t bodyBytes() const { return bodyBytes_; }

private:
    struct Entry {
        std::string key;
        Reply reply;
        std::int64_t storedAt;
        std::size_t bodyBytes;
    };
    using Order = std::list<Entry>; // the most recently used first

    void erase(Order::iterator it);

    std::size_t maxBodyBytes_;
    std::size_t bodyBytes_ = 0;
    Order order_;
    std::map<std::string, Order::iterator> byKey_;
};

} // namespace service
