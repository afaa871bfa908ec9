/*
 * Turns the JSON answer to a search into count texts, taken from "total", and a list of hits,
 * taken from "data". The two parts are read independently, so an unusable total does not cost the
 * hits, and an unusable item drops only itself. Hits keep the order of the reply.
 */
#include "personal/SearchReply.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/Json.h"

namespace {

// The position here is the index into SearchReply::counts, so the two orders must change together.
constexpr std::array<const char*, 6> kCountKeys{"all", "movie", "teleplay", "cartoon", "variety", "live"};

bool isDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string textOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A count as the category list shows it: decimal text stands as the service wrote it.
std::string countText(const nlohmann::json& total, const char* key) {
    auto it = total.find(key);
    if (it == total.end()) return "0";
    // Digits are copied without conversion, so "007" keeps its zeros and a very long count cannot
    // overflow; "-3" or an empty text becomes "0".
    if (it->is_string()) return isDigits(it->get_ref<const std::string&>()) ? it->get<std::string>() : "0";
    auto n = platform::wholeNumber(*it);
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
        auto id = platform::intMember(item, "VideoID");
        if (!id || *id <= 0) continue;
        // A hit whose class cannot be read is kept with class 0.
        read.hits.push_back({*id, textOf(item, "VideoName"), textOf(item, "VideoImg"),
                             platform::intMember(item, "class").value_or(0)});
    }
    return read;
}
