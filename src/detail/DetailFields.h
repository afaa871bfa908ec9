#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Reading the members of a title's details, which the service may send missing, null or of
// another kind than the screens expect.

// A member as the screen shows it: text as it stands, a number in its shortest decimal form
// with at most 14 significant digits (5.8 reads "5.8"), anything else empty text.
std::string detailText(const nlohmann::json& record, const char* key);

// A whole number given as a number or as decimal text ("12"); nothing for anything else,
// "12集" included. Fractions are cut towards zero; values beyond the int range are clamped.
std::optional<std::int64_t> detailWholeNumber(const nlohmann::json& record, const char* key);

// Whether the member is absent or null.
bool detailMissing(const nlohmann::json& record, const char* key);

// At most `most` characters of UTF-8 text, never cutting one in half: a label renders
// all of its text, so a reply's megabyte must not reach it.
std::string clipText(const std::string& text, std::size_t most);
