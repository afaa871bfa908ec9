#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

// Decodes JSON text; nothing for text that is not one valid JSON value (empty text,
// truncated bodies, HTML error pages). Never throws.
std::optional<Json> parseJson(std::string_view text);

// A number given as a JSON number or as decimal text ("12", "5.8"), as services send both;
// nothing for anything else, "12集" included.
std::optional<double> numberOf(const Json& value);

// Encodes a value as compact JSON text. Bytes that are not valid UTF-8 (a reply or a
// store value may hold them) are replaced by U+FFFD instead of throwing.
std::string toJsonText(const Json& value);

} // namespace platform
