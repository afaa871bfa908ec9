#include "service/ResponseCache.h"

#include <cctype>
#include <charconv>

#include "platform/StringHash.h"

namespace service {

std::string cacheKey(const std::string& address) { return platform::hashText(address); }

std::string cacheValue(std::int64_t nowEpochSeconds, const std::string& body) {
    return std::to_string(nowEpochSeconds) + ":" + body;
}

bool freshAt(std::int64_t storedAt, std::int64_t nowEpochSeconds) {
    // An entry from the future was stored by a clock that has since been set back (a box
    // that booted with a wrong date): taken as fresh it would stand in for the service
    // until the clock caught up, so it is as good as stale.
    const std::int64_t age = nowEpochSeconds - storedAt;
    return age >= 0 && age < kCacheLifetimeSeconds;
}

std::optional<StoredReply> freshEntry(const std::optional<std::string>& stored, std::int64_t nowEpochSeconds) {
    if (!stored) return std::nullopt;
    const std::string& text = *stored;
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!isDigit(text[start])) continue;
        std::size_t end = start;
        while (end < text.size() && isDigit(text[end])) ++end;
        if (end < text.size() && text[end] == ':') {
            std::int64_t storedAt = 0;
            auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, storedAt);
            if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
            if (!freshAt(storedAt, nowEpochSeconds)) return std::nullopt;
            return StoredReply{storedAt, text.substr(end + 1)};
        }
        // No colon right after this run of digits: a later run may still match.
        start = end;
    }
    return std::nullopt;
}

std::optional<std::string> freshBody(const std::optional<std::string>& stored, std::int64_t nowEpochSeconds) {
    auto entry = freshEntry(stored, nowEpochSeconds);
    if (!entry) return std::nullopt;
    return std::move(entry->body);
}

} // namespace service
