/*
 * Hashes text with XXH32 by pointer and length, so the view needs no terminator.
 */
#include "platform/StringHash.h"

#include <xxhash.h>

namespace platform {

std::uint32_t stringHash(std::string_view text, std::uint32_t seed) {
    return XXH32(text.data(), text.size(), seed);
}

std::string hashText(std::string_view text) {
    return std::to_string(stringHash(text, 0));
}

} // namespace platform
