/*
 * Makes random tokens and compares secrets with libsodium, which each public function starts
 * first.
 */
#include "platform/Secret.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace platform {

namespace {

void startSodium() {
    // sodium_init gives 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("the cryptography library cannot start");
}

} // namespace

std::string randomToken(std::size_t bytes) {
    startSodium();
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string hex(2 * bytes + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
    hex.pop_back();
    return hex;
}

bool sameSecret(std::string_view offered, std::string_view kept) {
    startSodium();
    unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(offered.data()), offered.size(), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(kept.data()), kept.size(), nullptr, 0);
    // Both hashes have the same fixed size, which sodium_memcmp needs.
    return sodium_memcmp(a, b, sizeof a) == 0;
}

} // namespace platform
