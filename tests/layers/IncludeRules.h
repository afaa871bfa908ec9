#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The layers of the source tree and what each may include: a file includes headers of its
// own layer and of the layers below it only, and the screen libraries (home, personal,
// detail, update) never include one another: they meet through the roads between scenes.
namespace layering {

// "service/Request.cpp: includes home/HomeScene.h" for every include that breaks the
// rules, in a stable order; empty when the tree keeps them. Files of a folder that is not
// a known layer are reported too, so that a new library must be given its place.
std::vector<std::string> violations(const std::filesystem::path& sourceRoot);

} // namespace layering
