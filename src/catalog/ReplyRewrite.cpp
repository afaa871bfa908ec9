#include "catalog/ReplyRewrite.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <cstdint>
#include <deque>
#include <regex>
#include <vector>

namespace catalog {

namespace {

using nlohmann::json;

// Stands for a value in the dumped text until the raw bytes, which the JSON writer would
// refuse or reformat, are put in its place.
constexpr const char* kMarker = "@@rewritten#";

std::string marker(std::size_t n) { return kMarker + std::to_string(n) + "@@"; }

// Puts `raw[n]` where the quoted marker n stands.
std::string replaceMarkers(const std::string& text, const std::vector<std::string>& raw) {
    std::string out;
    out.reserve(text.size());
    const std::string open = std::string("\"") + kMarker;
    std::size_t at = 0;
    while (true) {
        const auto found = text.find(open, at);
        if (found == std::string::npos) break;
        const auto end = text.find("@@\"", found + open.size());
        if (end == std::string::npos) break;
        const std::size_t n = std::stoul(text.substr(found + open.size(), end - found - open.size()));
        out.append(text, at, found - at);
        out += n < raw.size() ? raw[n] : "null";
        at = end + 3;
    }
    out.append(text, at, std::string::npos);
    return out;
}

bool isAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

// A lone continuation byte, a two-byte form of NUL, a surrogate, a sequence cut short,
// and bytes that never occur.
const char* const kNotUtf8Front = "\x80\xc0\x80\xed\xa0\x80";
const char* const kNotUtf8Back = "\xfe\xff\xe4\xb8";

// The text in quotes, with bytes that are not UTF-8 around it, for where a marker stands.
std::string spoilt(const std::string& text, std::vector<std::string>& raw) {
    const std::string quoted = json(text).dump();  // escaped, in quotes
    raw.push_back("\"" + std::string(kNotUtf8Front) + quoted.substr(1, quoted.size() - 2) + kNotUtf8Back + "\"");
    return marker(raw.size() - 1);
}

// Member names too, so that a reply of numbers alone is spoilt as well.
void spoilTexts(json& value, std::vector<std::string>& raw) {
    if (value.is_object()) {
        json renamed = json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            json child = *it;
            spoilTexts(child, raw);
            renamed[spoilt(it.key(), raw)] = std::move(child);
        }
        value = std::move(renamed);
        return;
    }
    if (value.is_array()) {
        for (auto& child : value) spoilTexts(child, raw);
        return;
    }
    if (!value.is_string() || isAddress(value.get_ref<const std::string&>())) return;
    value = spoilt(value.get<std::string>(), raw);
}

void replaceNumbers(json& value, const std::string& number, std::vector<std::string>& raw) {
    if (value.is_object() || value.is_array()) {
        for (auto& child : value) replaceNumbers(child, number, raw);
        return;
    }
    if (!value.is_number()) return;
    raw.push_back(number);
    value = marker(raw.size() - 1);
}

bool isTitleKey(std::string key) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key.find("name") != std::string::npos || key.find("title") != std::string::npos;
}

// The first text member named like a title, depth first in the reply's order.
json* firstTitle(json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it->is_string() && isTitleKey(it.key())) return &*it;
    }
    if (value.is_object() || value.is_array()) {
        for (auto& child : value)
            if (json* found = firstTitle(child)) return found;
    }
    return nullptr;
}

std::string lengthened(std::string text, std::size_t bytes) {
    if (text.empty()) text = "长";
    std::string out;
    out.reserve(bytes + text.size());
    while (out.size() < bytes) out += text;
    // Cut back to the start of a character.
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    return out;
}

// The first list of records, breadth first: the tiles of a list reply, the items of a
// topic, the works of an actor.
json* firstRecordList(json& root) {
    std::deque<json*> pending{&root};
    while (!pending.empty()) {
        json* v = pending.front();
        pending.pop_front();
        if (v->is_array() && !v->empty() && (*v)[0].is_object()) return v;
        if (v->is_object() || v->is_array())
            for (auto& child : *v) pending.push_back(&child);
    }
    return nullptr;
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
}

std::uint32_t crc32(const char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr std::uint32_t kBombSide = 60000;

std::string bigPicture(std::string bytes) {
    static const std::string png = "\x89PNG\r\n\x1a\n";
    if (bytes.size() >= 33 && bytes.compare(0, png.size(), png) == 0 && bytes.compare(12, 4, "IHDR") == 0) {
        putBigEndian(bytes, 16, kBombSide, 4);
        putBigEndian(bytes, 20, kBombSide, 4);
        putBigEndian(bytes, 29, crc32(bytes.data() + 12, 17), 4);
        return bytes;
    }
    if (bytes.size() < 4 || static_cast<std::uint8_t>(bytes[0]) != 0xFF || static_cast<std::uint8_t>(bytes[1]) != 0xD8)
        return bytes;
    // The frame header's height and width, after its length and precision.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<std::uint8_t>(bytes[i + 1]);
        if (static_cast<std::uint8_t>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
            putBigEndian(bytes, i + 5, kBombSide, 2);
            putBigEndian(bytes, i + 7, kBombSide, 2);
            break;
        }
    }
    return bytes;
}

}  // namespace

bool isJsonNumberText(const std::string& text) {
    static const std::regex number(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
    return !text.empty() && text.size() <= 64 && std::regex_match(text, number);
}

std::string rewriteBody(const Rewrite& rewrite, const std::string& body) {
    if (rewrite.bigPicture) return bigPicture(body);
    json value = json::parse(body, nullptr, false);
    if (value.is_discarded()) return body;
    if (rewrite.manyTiles > 0) {
        if (json* list = firstRecordList(value)) {
            const json seed = *list;
            while (list->size() < static_cast<std::size_t>(rewrite.manyTiles)) list->push_back(seed[list->size() % seed.size()]);
        }
    }
    if (rewrite.longTitleBytes > 0) {
        if (json* title = firstTitle(value))
            *title = lengthened(title->get<std::string>(), static_cast<std::size_t>(rewrite.longTitleBytes));
    }
    // Texts first: the markers that stand for numbers are texts themselves.
    std::vector<std::string> raw;
    if (rewrite.badUtf8) spoilTexts(value, raw);
    if (!rewrite.numbers.empty()) replaceNumbers(value, rewrite.numbers, raw);
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return raw.empty() ? text : replaceMarkers(text, raw);
}

}  // namespace catalog
