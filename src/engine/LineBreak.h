#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Splits UTF-8 text into lines no wider than `width`, as `measure` gives the width of a
// piece of text. A line breaks, by preference, after a space or a punctuation mark (so that
// a Chinese word such as 连接 stays whole when the sentence has a comma), else between two
// Chinese characters, and only inside a Latin word that is wider than the line. A line never
// starts with closing punctuation or a space; "\n" always breaks.
std::vector<std::string> breakLines(std::string_view text, float width,
                                    const std::function<float(std::string_view)>& measure);

} // namespace engine
