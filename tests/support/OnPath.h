#pragma once

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace testing_support {

// The program of that name on the search path, or empty: tests of a program the machine
// may lack skip when it is not there.
inline std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + program;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

} // namespace testing_support
