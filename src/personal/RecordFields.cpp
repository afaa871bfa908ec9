/*
 * Reads single members out of loosely typed JSON, turning an absent or unusable one into an empty
 * result, so that callers need no type checks of their own.
 */
#include "personal/RecordFields.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

std::optional<std::int64_t> wholeNumber(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    // is_number_integer() is also true for unsigned values, so this test has to come first to
    // catch those above INT64_MAX.
    if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Below 9e15 a double holds whole numbers exactly, so the cast loses nothing: 12.0 gives
        // 12, 12.5 gives nothing.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        std::int64_t n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // from_chars stops at the first character it cannot use, so "12a" parses as 12 and only
        // the end check rejects it.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
    }
    return std::nullopt;
}

std::string textMember(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}
