/*
 * Reads single members out of JSON records whose shape can't be relied on. Each reader looks its
 * key up through member, then converts by the kind of value found, falling back instead of
 * throwing.
 */
#include "home/JsonFields.h"

#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The pointer leads into the record itself, so it is good only while the record lives unchanged.
const nlohmann::json* member(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

} // namespace

float jsonFloat(const nlohmann::json& record, const char* key, float fallback) {
    const nlohmann::json* v = member(record, key);
    if (!v) return fallback;
    auto number = platform::numberOf(*v);
    if (!number) return fallback;
    const double d = *number;
    // Positions and sizes beyond any screen are clamped, so later arithmetic stays finite.
    if (!std::isfinite(d)) return fallback;
    // A finite 2500000 becomes 1000000 rather than the fallback.
    return static_cast<float>(std::fmax(-1e6, std::fmin(1e6, d)));
}

int jsonInt(const nlohmann::json& record, const char* key, int fallback) {
    const nlohmann::json* v = member(record, key);
    if (!v) return fallback;
    // Tested first because is_number_integer also holds for unsigned values, and
    // 18446744073709551615 read as signed would pass for -1.
    if (v->is_number_unsigned()) {
        auto u = v->get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<int>::max()) ? fallback : static_cast<int>(u);
    }
    if (v->is_number_integer()) {
        auto n = v->get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return fallback;
        return static_cast<int>(n);
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return fallback;
        // Drops the fraction towards zero: 2.9 gives 2, -2.9 gives -2.
        return static_cast<int>(d);
    }
    if (v->is_string()) {
        const auto& s = v->get_ref<const std::string&>();
        int n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole text must be the number: "12" gives 12, but "12px", " 12" and "" give the
        // fallback.
        if (ec == std::errc() && end == s.data() + s.size()) return n;
    }
    return fallback;
}

// An integer 7 reads as "7"; fractions, booleans and null give empty text.
std::string jsonText(const nlohmann::json& record, const char* key) {
    const nlohmann::json* v = member(record, key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return std::to_string(v->get<long long>());
    return {};
}
