/*
 * Reads single members of a loosely typed JSON record and shortens text for labels. The readers
 * all look members up through one helper, so a record that is no object behaves like one without
 * the member, and nothing throws over a wrong kind.
 */
#include "detail/DetailFields.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Json.h"

namespace {

// Null when absent. Otherwise it points into `record` and is valid only as long as that is.
const nlohmann::json* member(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// Clamped before the cast, which would be undefined for an infinity or a huge value: 3e9 gives
// 2147483647, -2.7 gives -2.
std::int64_t clampedWhole(double d) {
    constexpr double most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    return static_cast<std::int64_t>(std::trunc(std::fmax(least, std::fmin(most, d))));
}

} // namespace

std::string detailText(const nlohmann::json& record, const char* key) {
    const nlohmann::json* v = member(record, key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.14g", v->get<double>());
        return buf;
    }
    return {};
}

std::optional<std::int64_t> detailWholeNumber(const nlohmann::json& record, const char* key) {
    const nlohmann::json* v = member(record, key);
    if (!v) return std::nullopt;
    auto number = platform::numberOf(*v);
    if (!number || std::isnan(*number)) return std::nullopt;
    return clampedWhole(*number);
}

bool detailMissing(const nlohmann::json& record, const char* key) {
    const nlohmann::json* v = member(record, key);
    return !v || v->is_null();
}

std::string clipText(const std::string& text, std::size_t most) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // With `most` 2, "状态x" is cut at byte 6, where the third character starts.
        if (count++ == most) return text.substr(0, i);
    }
    return text;
}
