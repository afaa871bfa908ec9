#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// A text dump of a decoded reply, for log lines. Nothing for an absent value. A value it
// cannot write (JSON null inside a reply) makes the dump the text "can not serialize a
// null type." instead, so the handler that logs it goes on.
std::optional<std::string> T2S(const nlohmann::json* value);
inline std::optional<std::string> T2S(const nlohmann::json& value) { return T2S(&value); }
inline std::optional<std::string> T2S(const std::optional<nlohmann::json>& value) {
    return value ? T2S(&*value) : std::nullopt;
}
