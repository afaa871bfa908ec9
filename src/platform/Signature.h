#pragma once

#include <string>

namespace platform {

// Ed25519 detached signatures (libsodium) of whole files. Keys and signatures travel as
// hexadecimal text: a public key is 64 hex digits, a signature 128.

// Whether the text is a public key in that form.
bool isPublicKeyHex(const std::string& text);

// True only when `signatureHex` is a valid signature of the file's exact bytes under
// `publicKeyHex`. Otherwise false, with a short reason in `error`.
bool verifyFileSignature(const std::string& path, const std::string& signatureHex, const std::string& publicKeyHex,
                         std::string* error = nullptr);

} // namespace platform
