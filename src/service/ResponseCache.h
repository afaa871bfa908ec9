#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The response cache's stored form: "<epoch seconds>:<body>" under the hash of the address
// as the caller gave it. An entry lives for 600 seconds; at exactly 600 it is stale, and
// one stored later than now (the clock was set back since) is stale too.
namespace service {

inline constexpr std::int64_t kCacheLifetimeSeconds = 600;

std::string cacheKey(const std::string& address);
std::string cacheValue(std::int64_t nowEpochSeconds, const std::string& body);

// Whether an entry stored at `storedAt` is fresh at `now`.
bool freshAt(std::int64_t storedAt, std::int64_t nowEpochSeconds);

struct StoredReply {
    std::int64_t storedAt;
    std::string body;
};
// A stored entry that is still fresh at `now`, with the time it was stored, else nothing.
std::optional<StoredReply> freshEntry(const std::optional<std::string>& stored, std::int64_t nowEpochSeconds);

// The body of a stored entry that is still fresh at `now`, else nothing. The entry is read
// as its first run of digits directly followed by a colon, then everything after that
// colon; an entry without that form, or with a time that does not fit, is never fresh.
std::optional<std::string> freshBody(const std::optional<std::string>& stored, std::int64_t nowEpochSeconds);

} // namespace service
