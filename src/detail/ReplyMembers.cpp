/*
 * Each lookup checks the record's kind before find and the member's kind before reading, so a
 * mismatch does not throw.
 */
#include "detail/ReplyMembers.h"

#include <nlohmann/json.hpp>

std::string memberText(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The pointer reaches into record and must not outlive it.
const nlohmann::json* memberList(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it != record.end() && it->is_array() ? &*it : nullptr;
}
