#include "personal/SearchReply.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace {

constexpr std::array<const char*, 6> kCountKeys{"all", "movie", "teleplay", "cartoon", "variety", "live"};

bool isDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A whole number given as a JSON number or as decimal text; nothing otherwise.
std::optional<long long> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_unsigned()) {
        auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        long long n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
    }
    return std::nullopt;
}

std::optional<int> smallNumber(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end()) return std::nullopt;
    auto n = wholeNumber(*it);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

std::string textOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A count as the category list shows it: decimal text stands as the service wrote it.
std::string countText(const nlohmann::json& total, const char* key) {
    auto it = total.find(key);
    if (it == total.end()) return "0";
    if (it->is_string()) return isDigits(it->get_ref<const std::string&>()) ? it->get<std::string>() : "0";
    auto n = wholeNumber(*it);
    return n && *n >= 0 ? std::to_string(*n) : "0";
}

} // namespace

SearchReply readSearchReply(const nlohmann::json& reply) {
    SearchReply read;
    if (!reply.is_object()) return read;
    if (auto total = reply.find("total"); total != reply.end() && total->is_object())
        for (std::size_t i = 0; i < kCountKeys.size(); ++i) read.counts[i] = countText(*total, kCountKeys[i]);
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) return read;
    for (const auto& item : *data) {
        if (!item.is_object()) continue;
        // Ids name tiles and titles; the toolkit reads 0 and below as "no control".
        auto id = smallNumber(item, "VideoID");
        if (!id || *id <= 0) continue;
        read.hits.push_back({*id, textOf(item, "VideoName"), textOf(item, "VideoImg"),
                             smallNumber(item, "class").value_or(0)});
    }
    return read;
}
