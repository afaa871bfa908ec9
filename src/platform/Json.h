#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

// How deeply arrays and objects may nest in text that parseJson accepts. Replies nest a
// handful of levels; copying or encoding a value recurses once per level, so a value
// nested thousands deep would overflow the stack wherever it is copied later.
inline constexpr int kMaxJsonDepth = 256;

// Decodes JSON text; nothing for text that is not exactly one valid JSON value (empty
// text, truncated bodies, HTML error pages, a value followed by a NUL byte and more) or
// that nests deeper than kMaxJsonDepth. Never throws.
std::optional<Json> parseJson(std::string_view text);

// A number given as a JSON number or as decimal text ("12", "5.8"), as services send both;
// nothing for anything else, "12集" included.
std::optional<double> numberOf(const Json& value);

// Encodes a value as compact JSON text. Bytes that are not valid UTF-8 (a reply or a
// store value may hold them) are replaced by U+FFFD instead of throwing.
std::string toJsonText(const Json& value);

// A whole number given as a JSON number without a fraction or as decimal text ("12",
// "-3"), as services send both; nothing for anything else ("12集", 2.5, true, null).
std::optional<long long> wholeNumber(const Json& value);
// The member `key` of a record as a whole number that fits an int; nothing when the record
// has no such member or it reads as no such number.
std::optional<int> intMember(const Json& record, const char* key);

} // namespace platform
