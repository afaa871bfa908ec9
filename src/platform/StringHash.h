#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// 32-bit xxHash (XXH32). Store keys are built from it and outlive the process, so the
// function and its seed must never change between releases.
std::uint32_t stringHash(std::string_view text, std::uint32_t seed = 0);

// The hash with seed 0 written as unsigned decimal text: the form used as a store key.
std::string hashText(std::string_view text);

} // namespace platform
