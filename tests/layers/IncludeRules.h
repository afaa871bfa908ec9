#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The include check. Every #include of the sources under src/ and tests/ is read in every
// form the compiler takes (quoted or angled, beside the file, relative with "./" and "../",
// through the include folders) and resolved to the file it names, which the table of
// layers then judges.
namespace layering {

// "src/service/play.cpp: includes src/home/HomeScene.h" for every include that breaks the
// layering, in a stable order; empty when the tree keeps it. `root` is the project, the
// folder that holds src/ and tests/. Files in a folder the table does not know are
// reported too, so that a new library or test folder must be given its place.
std::vector<std::string> includeViolations(const std::filesystem::path& root);

} // namespace layering
