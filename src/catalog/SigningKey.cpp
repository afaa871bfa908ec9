/*
 * Makes the key pair that signs update files, either at random or from a hex seed, and signs with
 * it. The factories start libsodium before they build a key, and the constructor is private, so
 * signHex can rely on the library being ready. A file is read as text and goes through the same
 * seed parser.
 */
#include "catalog/SigningKey.h"

#include <sodium.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace catalog {

namespace {

// sodium_init returns 1 when already started, so repeated calls are fine; only a negative result
// is a failure.
void startSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string toHex(const unsigned char* bytes, size_t size) {
    // sodium_bin2hex also writes a closing NUL, which needs the extra byte and is dropped again
    // below.
    std::string out(2 * size + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

SigningKey SigningKey::fresh() {
    startSodium();
    SigningKey key;
    crypto_sign_keypair(key.publicKey_.data(), key.secretKey_.data());
    return key;
}

std::optional<SigningKey> SigningKey::fromSeedHex(const std::string& text) {
    startSodium();
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const std::string hex = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    unsigned char seed[crypto_sign_SEEDBYTES];
    size_t written = 0;
    const char* end = nullptr;
    // Decoding stops at the first character that is not a hex digit, so the length, the bytes
    // written and the end position must all agree.
    if (hex.size() != 2 * sizeof seed ||
        sodium_hex2bin(seed, sizeof seed, hex.data(), hex.size(), nullptr, &written, &end) != 0 ||
        written != sizeof seed || end != hex.data() + hex.size())
        return std::nullopt;
    SigningKey key;
    crypto_sign_seed_keypair(key.publicKey_.data(), key.secretKey_.data(), seed);
    sodium_memzero(seed, sizeof seed);
    return key;
}

// error must point to a string, as it is written on failure; on success it is left alone.
std::optional<SigningKey> SigningKey::fromFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read the key file " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto key = fromSeedHex(text.str());
    if (!key) *error = "the key file " + path + " does not hold a 64-digit hex seed";
    return key;
}

std::string SigningKey::publicKeyHex() const { return toHex(publicKey_.data(), publicKey_.size()); }

std::string SigningKey::signHex(const std::string& bytes) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secretKey_.data());
    return toHex(signature, sizeof signature);
}

}  // namespace catalog
