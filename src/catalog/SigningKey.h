#pragma once

#include <array>
#include <optional>
#include <string>

namespace catalog {

// The Ed25519 key pair (libsodium) that the service signs its update files with. Only the
// public half ever leaves the service; the private half is made fresh at start-up or read
// from a key file that the operator keeps.
class SigningKey {
public:
    static SigningKey fresh();
    // From the 32-byte private seed in hex (64 digits, surrounding white space ignored).
    static std::optional<SigningKey> fromSeedHex(const std::string& text);
    // A key file holds the seed in hex; nothing, with a reason, when it cannot be read or
    // holds something else.
    static std::optional<SigningKey> fromFile(const std::string& path, std::string* error);

    std::string publicKeyHex() const;
    // The detached signature of the bytes, in hex (128 digits).
    std::string signHex(const std::string& bytes) const;

private:
    SigningKey() = default;

    std::array<unsigned char, 32> publicKey_{};
    std::array<unsigned char, 64> secretKey_{};
};

// Hex digits of the bytes, lower case.
std::string toHex(const unsigned char* bytes, size_t size);

}  // namespace catalog
