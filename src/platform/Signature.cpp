/*
 * Verifies a detached signature over a file's bytes. Both hex texts are decoded into fixed-size
 * buffers before the file is opened, so a malformed one costs no file access. The file is then
 * mapped and passed to libsodium, and MappedFile holds descriptor and mapping until the check is
 * over.
 */
#include "platform/Signature.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Exactly `size` bytes from the hex text, no separators allowed.
bool fromHex(const std::string& hex, unsigned char* out, std::size_t size) {
    if (hex.size() != 2 * size) return false;
    std::size_t written = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin can report success although it stopped at a character
    // that is no hex digit, so the count and the end position are checked too.
    return sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, &end) == 0 && written == size &&
           end == hex.data() + hex.size();
}

// The file's bytes mapped read-only, so that a large package is not copied into memory.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO is never waited on
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            error_ = std::strerror(errno);
            return;
        }
        // A folder can be opened for reading without an error, so the type has to be checked
        // separately.
        if (!S_ISREG(st.st_mode)) {
            error_ = "not a file";
            return;
        }
        size_ = static_cast<std::size_t>(st.st_size);
        // mmap refuses a length of zero, so an empty file counts as read without a mapping.
        if (size_ == 0) {
            ok_ = true;
            return;
        }
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (p == MAP_FAILED) {
            error_ = std::strerror(errno);
            return;
        }
        data_ = static_cast<const unsigned char*>(p);
        ok_ = true;
    }
    // This also runs after an early return from the constructor, so the descriptor is closed when
    // mapping failed.
    ~MappedFile() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
        if (fd_ >= 0) ::close(fd_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // An empty file gets a valid pointer to go with its size of 0.
    const unsigned char* data() const { return data_ ? data_ : reinterpret_cast<const unsigned char*>(""); }
    std::size_t size() const { return size_; }

private:
    int fd_ = -1;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
    std::string error_;
};

} // namespace

// Judges the form alone: 64 hex digits pass even if they are no usable key.
bool isPublicKeyHex(const std::string& text) {
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    return fromHex(text, key, sizeof key);
}

bool verifyFileSignature(const std::string& path, const std::string& signatureHex, const std::string& publicKeyHex,
                         std::string* error) {
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) return fail(error, "the signature library cannot start");
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (!fromHex(publicKeyHex, key, sizeof key)) return fail(error, "the public key is not 64 hex digits");
    unsigned char signature[crypto_sign_BYTES];
    if (!fromHex(signatureHex, signature, sizeof signature)) return fail(error, "the signature is not 128 hex digits");
    MappedFile file(path);
    if (!file.ok()) return fail(error, "cannot read " + path + ": " + file.error());
    if (crypto_sign_verify_detached(signature, file.data(), file.size(), key) != 0)
        return fail(error, "the signature does not match the file");
    return true;
}

} // namespace platform
