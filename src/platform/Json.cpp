#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// One pass over the text, without recursion, before the parser sees it. A NUL byte is
// never valid JSON (inside a string it would have to be escaped), but the parser takes it
// for the end of the text and would accept whatever value came before it.
bool shapeIsAcceptable(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\0') return false;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > kMaxJsonDepth) return false;
            break;
        case ']':
        case '}':
            --depth; // unbalanced text is the parser's to refuse
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

std::optional<Json> parseJson(std::string_view text) {
    if (!shapeIsAcceptable(text)) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<double> numberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const auto& s = value.get_ref<const std::string&>();
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return d;
}

std::string toJsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<long long> wholeNumber(const Json& value) {
    // Asked first: the reader counts unsigned numbers among the integers too, and one
    // beyond the signed range would wrap round.
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        // Beyond 2^53 a double no longer tells neighbouring whole numbers apart.
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        long long n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return n;
    }
    return std::nullopt;
}

std::optional<int> intMember(const Json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    auto n = wholeNumber(*it);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

} // namespace platform
