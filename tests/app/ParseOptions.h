#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Options.h"

// The options from a command line and a table standing in for the environment.
inline OptionsResult parse(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    return parseOptions(args, [&](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    });
}
