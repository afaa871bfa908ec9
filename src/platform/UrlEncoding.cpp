/*
 * Builds the wire form in one pass over the bytes, copying printable ones and escaping the rest
 * through appendEscape().
 */
#include "platform/UrlEncoding.h"

#include <cctype>

namespace platform {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

void appendEscape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

} // namespace

std::string encodeForWire(std::string_view address) {
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        auto byte = static_cast<unsigned char>(address[i]);
        if (byte == '%') {
            // Only the '%' is copied here; its two digits follow as ordinary bytes on later
            // passes. So "%41" stays as it is, while "%4" becomes "%254".
            bool escape = i + 2 < address.size() && isHex(address[i + 1]) && isHex(address[i + 2]);
            if (escape) out += '%';
            else appendEscape(out, byte);
        } else if (byte <= 0x20 || byte >= 0x7f) {
            appendEscape(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

} // namespace platform
