/*
 * Checks the raw text of an HTTP request header line by line, and adds an explicit zero length
 * where a request announces no body. headerFault() only reads and answers with the first fault it
 * meets, while sayNoBody() changes the input buffer in place. Both compare field names without
 * regard to case.
 */
#include "platform/RequestHeader.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The characters HTTP allows in a field name.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

} // namespace

std::string headerFault(std::string_view header) {
    std::optional<std::string_view> length;
    bool chunked = false;
    std::size_t start = header.find('\n'); // past the request line
    // `start` stands on a line feed, and the increment moves it to the next line. In "GET /
    // HTTP/1.1\r\nA: b\r\n\r\n" it goes from 15 to 16, and the line found there is "A: b".
    while (start != std::string_view::npos && ++start < header.size()) {
        const std::size_t end = std::min(header.find('\n', start), header.size());
        std::string_view line = header.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end;
        if (line.empty()) break; // the end of the header
        if (isBlank(line.front())) return "a header line folded onto the one before";
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return "a header line without a colon";
        // The name is not trimmed, so the blank in "Content-Length : 5" stays in it and is refused
        // below.
        const std::string_view name = line.substr(0, colon);
        if (name.empty() || !std::all_of(name.begin(), name.end(), isNameChar))
            return "a header name that is empty or holds blanks";
        chunked = chunked || sameLetters(name, "Transfer-Encoding");
        if (!sameLetters(name, "Content-Length")) continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        // Values are compared as text: "5" twice passes, "5" and "05" disagree.
        if (length && *length != value) return "two Content-Length headers that disagree";
        length = value;
    }
    // One server would read the body by its length, another by its chunks.
    if (chunked && length) return "both Transfer-Encoding and Content-Length";
    return {};
}

std::size_t sayNoBody(std::string& input, std::size_t headerEnd) {
    // This views the buffer's own bytes, so it must not be read once insert() has changed them.
    const std::string_view header(input.data(), headerEnd);
    const std::string_view method = header.substr(0, header.find(' '));
    if (method != "POST" && method != "PUT" && method != "PATCH") return 0;
    std::string lower(header);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The line feed in the search ties the match to the start of a line, so "X-Content-Length:"
    // does not count.
    if (lower.find("\ncontent-length:") != std::string::npos || lower.find("\ntransfer-encoding:") != std::string::npos)
        return 0;
    // A header ending in "\r\n\r\n" gets the field two bytes before its end, one ending in bare
    // "\n\n" one byte before.
    static constexpr std::string_view kNoBody = "Content-Length: 0\r\n";
    // Before the empty line that ends the header.
    input.insert(headerEnd - (header.ends_with("\r\n\r\n") ? 2 : 1), kNoBody);
    return kNoBody.size();
}

} // namespace platform
