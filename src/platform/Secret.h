#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A fresh secret: `bytes` bytes from the system's random source, as lowercase hexadecimal.
std::string randomToken(std::size_t bytes = 32);

// Whether a secret someone offered is the one kept. It takes as long whatever the texts
// hold and however long they are, so that a client timing the answers learns nothing of
// the secret: both are hashed and the hashes compared in constant time.
bool sameSecret(std::string_view offered, std::string_view kept);

} // namespace platform
