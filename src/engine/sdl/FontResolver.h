#pragma once

#include <map>
#include <string>

namespace engine::sdl {

// Turns a font name the screens use ("TrebuchetMS") into an installed font file. The
// screens' text is Chinese, so a match that cannot draw Chinese is passed over for one
// that can.
class FontResolver {
public:
    // Empty when no font at all is installed.
    std::string fileFor(const std::string& fontName);

private:
    std::map<std::string, std::string> resolved_;
};

} // namespace engine::sdl
