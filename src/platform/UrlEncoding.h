#pragma once

#include <string>
#include <string_view>

namespace platform {

// The form of an address that goes on the wire: bytes outside printable ASCII (UTF-8 text
// in a search query, spaces, control characters) become %XX, and a '%' that does not
// start an %XX escape becomes %25. Escapes already present stay as they are, and every
// other character is left alone, so an address that was already valid is unchanged.
std::string encodeForWire(std::string_view address);

} // namespace platform
