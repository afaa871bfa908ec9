/*
 * Fills lines greedily. breakLines walks the characters from a line's start, remembering the
 * latest break after a space or phrase mark and the latest one beside a wide character, until it
 * meets a newline or a character that makes the line too wide. It then cuts at a remembered place,
 * or inside the word if there is none, and scans again from the cut. Positions are byte offsets,
 * moved by whole decoded characters so that valid UTF-8 is not split.
 */
#include "engine/LineBreak.h"

#include <cstddef>
#include <cstdint>

namespace engine {

namespace {

// The code point at `i` and the byte after it; a malformed byte stands for itself.
std::size_t next(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Zero marks a byte that cannot lead a character, such as a stray continuation byte. It is
    // taken alone, as is the first byte of a sequence cut off by the end of the text, so a scan
    // always advances.
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
        cp = b;
        return i + 1;
    }
    cp = length == 1 ? b : length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c >> 6) != 0x2) {
            cp = b;
            return i + 1;
        }
        // Each continuation byte adds six bits: E8 BF 9E gives 0x8, then 0x23F, then 0x8FDE.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    return i + static_cast<std::size_t>(length);
}

bool isSpace(std::uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Full-width marks that end a phrase: a line may break after them.
bool isWideClosing(std::uint32_t c) {
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
    case 0xFF09: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3009: case 0x201D: case 0x2019:
    case 0x2026:
        return true;
    default:
        return false;
    }
}

// Marks that may not start a line.
bool isClosing(std::uint32_t c) {
    switch (c) {
    case ',': case '.': case ';': case ':': case '!': case '?': case ')': case ']': case '}': case '%':
        return true;
    default:
        return isWideClosing(c);
    }
}

// Marks after which a line may not end.
bool isOpening(std::uint32_t c) {
    switch (c) {
    case '(': case '[': case '{': case 0xFF08: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3008:
    case 0x201C: case 0x2018:
        return true;
    default:
        return false;
    }
}

// Chinese, Japanese and Korean characters, between which a line may break.
bool isWide(std::uint32_t c) {
    // These ranges overlap the closing and opening marks above, so breakLines tests for closing
    // marks first.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

std::string_view trimEnd(std::string_view line) {
    while (!line.empty()) {
        if (line.back() == ' ' || line.back() == '\t') {
            line.remove_suffix(1);
        } else if (line.size() >= 3 && line.substr(line.size() - 3) == "\xE3\x80\x80") { // U+3000
            line.remove_suffix(3);
        } else {
            break;
        }
    }
    return line;
}

std::size_t skipSpaces(std::string_view s, std::size_t i) {
    while (i < s.size()) {
        std::uint32_t c = 0;
        std::size_t j = next(s, i, c);
        if (!isSpace(c)) break;
        i = j;
    }
    return i;
}

constexpr std::size_t kNone = std::string_view::npos;

} // namespace

std::vector<std::string> breakLines(std::string_view text, float width,
                                    const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    // Equality is let through for text ending in a newline: "a\n" gives "a" and then an empty
    // line.
    while (start <= text.size()) {
        // Where this line may end: after a space or a phrase mark (preferred), or between
        // two Chinese characters.
        std::size_t preferred = kNone, between = kNone;
        float preferredWidth = 0;
        std::size_t i = start, breakAt = kNone, resume = kNone;
        std::uint32_t prev = 0;
        std::size_t prevStart = start;
        float lineWidth = 0;
        while (i < text.size()) {
            std::uint32_t c = 0;
            const std::size_t j = next(text, i, c);
            if (c == '\n') {
                breakAt = i;
                resume = j;
                break;
            }
            if (isClosing(c) || isSpace(c)) {
                // Nothing may start a line here: a break just before this mark is no break.
                if (preferred == i) preferred = kNone;
                if (between == i) between = kNone;
            } else if (i > start && !isOpening(prev) && (isWide(c) || isOpening(c) || isWide(prev))) {
                between = i;
            }
            if (!isSpace(c)) {
                // The whole line so far is measured, not the character alone, so spacing between
                // characters counts. Spaces do not trigger a measurement, so those trimmed from a
                // line's end cannot make it too wide.
                const float w = measure(text.substr(start, j - start));
                // A line keeps its first character even when that alone is too wide; otherwise the
                // scan would never advance.
                if (w > width && i > start) {
                    // A preferred break that leaves the line under a third full loses to one
                    // between characters: at width 300, a comma ending at 80 is passed over, one
                    // at 120 is used.
                    if (preferred != kNone && (preferredWidth >= width / 3 || between == kNone))
                        breakAt = preferred;
                    else if (between != kNone)
                        breakAt = between;
                    else
                        breakAt = isClosing(c) && prevStart > start ? prevStart : i; // inside a word
                    resume = breakAt;
                    break;
                }
                lineWidth = w;
            }
            if (isSpace(c) || isWideClosing(c)) {
                preferred = j;
                preferredWidth = lineWidth;
            }
            prev = c;
            prevStart = i;
            i = j;
        }
        if (breakAt == kNone) {
            lines.emplace_back(trimEnd(text.substr(start)));
            break;
        }
        lines.emplace_back(trimEnd(text.substr(start, breakAt - start)));
        // Equal offsets mean a break made for width, where the spaces at the cut are dropped.
        // After a newline resume lies one byte further on, and leading spaces are kept.
        start = resume == breakAt ? skipSpaces(text, resume) : resume;
        if (start >= text.size() && resume == breakAt) break;
    }
    return lines;
}

} // namespace engine
