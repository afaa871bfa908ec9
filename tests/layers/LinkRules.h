#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The link check. Every target_link_libraries of the project's CMake files (the root's,
// cmake/, src/ and tests/) is read, PUBLIC, PRIVATE and INTERFACE alike, and judged by the
// table of layers: a target sits in the folder of the CMake file that adds it.
namespace layering {

// "src/service/CMakeLists.txt: portal_service links portal_home" for every link that
// breaks the layering, in a stable order; empty when the build keeps it. Links the check
// cannot read (through a variable, a generator expression or a property) are reported too,
// so that none slips by.
std::vector<std::string> linkViolations(const std::filesystem::path& root);

} // namespace layering
