#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Reading members of a reply that may be missing or of the wrong kind: a number given as
// decimal text is taken as the number; anything else gives the fallback.
int jsonInt(const nlohmann::json& record, const char* key, int fallback = 0);
float jsonFloat(const nlohmann::json& record, const char* key, float fallback = 0);
std::string jsonText(const nlohmann::json& record, const char* key);
