#pragma once

#include <charconv>
#include <optional>
#include <string_view>

// Ids that callers may give as decimal text ("7", "-1": digits with an optional minus). Anything else, including an empty
// text, trailing characters or a number out of range, is no id at all rather than 0.
inline std::optional<int> ParseIdText(std::string_view text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first == last) return std::nullopt;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}
