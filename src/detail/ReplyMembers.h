#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// Members of a content service reply as the actor and topic scenes read them: any other
// kind, or a member that is not there, reads as nothing, so that a reply of the wrong
// shape shows less instead of stopping the screen. Numbers: platform::intMember.

// The member `key` of a record when it is text; empty otherwise.
std::string memberText(const nlohmann::json& record, const char* key);
// The member `key` of a record when it is a list; null otherwise.
const nlohmann::json* memberList(const nlohmann::json& record, const char* key);
