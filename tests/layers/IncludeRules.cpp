#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace layering {

namespace {

// Each layer and the layers it may include besides itself. The SDL backend is seen only
// by the portal executable, which builds the display.
const std::map<std::string, std::set<std::string>>& allowed() {
    static const std::set<std::string> screenBase = {"engine", "platform", "shell", "toolkit", "service"};
    static const std::map<std::string, std::set<std::string>> table = {
        {"engine", {}},
        {"engine/sdl", {"engine"}},
        {"platform", {"engine"}},
        {"shell", {"engine", "platform"}},
        {"toolkit", {"engine", "platform", "shell"}},
        {"service", {"engine", "platform", "shell"}},
        {"home", screenBase},
        {"personal", screenBase},
        {"detail", screenBase},
        {"update", screenBase},
        // The built-in player sits beside the screens, which reach it only through the bridge.
        {"player", screenBase},
        {"app", {"engine", "engine/sdl", "platform", "shell", "toolkit", "service", "home", "personal", "detail",
                 "update", "player"}},
        // The demo content service is a program of its own; it serves with the platform's
        // HTTP server.
        {"catalog", {"platform"}},
    };
    return table;
}

// The layer of a path relative to the source root: "engine/sdl" for files under it, else
// the first folder.
std::string layerOf(const std::filesystem::path& relative) {
    auto it = relative.begin();
    if (it == relative.end()) return {};
    std::string first = it->string();
    if (++it == relative.end()) return {}; // a file at the root
    if (first == "engine" && it->string() == "sdl" && std::next(it) != relative.end()) return "engine/sdl";
    return first;
}

bool isSource(const std::filesystem::path& path) {
    const auto ext = path.extension();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp";
}

} // namespace

std::vector<std::string> violations(const std::filesystem::path& sourceRoot) {
    static const std::regex projectInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex sdlInclude(R"(^\s*#\s*include\s*<SDL)");
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        const auto relative = std::filesystem::relative(entry.path(), sourceRoot);
        const std::string name = relative.generic_string();
        const std::string layer = layerOf(relative);
        auto rules = allowed().find(layer);
        if (rules == allowed().end()) {
            found.push_back(name + ": not in a known layer");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (std::regex_search(line, sdlInclude) && layer != "engine/sdl" && layer != "catalog") {
                found.push_back(name + ": includes SDL outside the SDL backend");
                continue;
            }
            if (!std::regex_search(line, match, projectInclude)) continue;
            const std::filesystem::path included = match[1].str();
            const std::string target = layerOf(included);
            // Headers beside the file ("Shapes.h") and names that are no layer of the tree
            // (a test's own headers) are not the layering's business.
            if (target.empty() || !allowed().contains(target)) continue;
            if (target == layer || rules->second.contains(target)) continue;
            found.push_back(name + ": includes " + included.generic_string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace layering
