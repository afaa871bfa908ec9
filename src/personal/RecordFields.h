#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Reading members of stored records and replies that may be missing or of another kind.

// A whole number given as a JSON number or as decimal text; nothing for anything else
// (a fraction, text that is not a number, a missing member).
std::optional<std::int64_t> wholeNumber(const nlohmann::json& record, const char* key);
// A text member; empty for a missing member or one of another kind.
std::string textMember(const nlohmann::json& record, const char* key);
