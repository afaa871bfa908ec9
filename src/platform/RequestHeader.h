#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// What is wrong with a request's header (its request line, its fields, up to and with the
// empty line), as HTTP has a server refuse it; empty when nothing is. Two servers that read
// a header differently can be made to see two requests where the other sees one (request
// smuggling), so what the HTTP library would read one way of several is refused: a field
// line without a colon, a name with blanks in it or before its colon, a line folded onto
// the one before, two Content-Length fields that disagree, and Content-Length beside
// Transfer-Encoding.
std::string headerFault(std::string_view header);

// A request without Content-Length or Transfer-Encoding has no body, but the HTTP library
// refuses such a POST (as `curl -X POST` sends it) with 400. Its header, which ends at
// `headerEnd` in `input`, is told so before the library reads it. Returns how many bytes
// that added.
std::size_t sayNoBody(std::string& input, std::size_t headerEnd);

} // namespace platform
