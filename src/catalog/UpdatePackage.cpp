#include "catalog/UpdatePackage.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <ctime>
#include <vector>

namespace catalog {

namespace {

std::string tarGz(const std::string& name, const std::string& content) {
    std::vector<char> buffer(64 * 1024 + content.size());
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    std::string out;
    if (archive_write_open_memory(a, buffer.data(), buffer.size(), &used) == ARCHIVE_OK) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_size(e, static_cast<la_int64_t>(content.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_mtime(e, 1400000000, 0);  // fixed, so the digest is repeatable
        archive_write_header(a, e);
        archive_write_data(a, content.data(), content.size());
        archive_entry_free(e);
        if (archive_write_close(a) == ARCHIVE_OK) out.assign(buffer.data(), used);
    }
    archive_write_free(a);
    return out;
}

}  // namespace

UpdatePackage makeUpdatePackage(const std::string& version) {
    UpdatePackage p;
    p.bytes = tarGz("version", version + "\n");
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(p.bytes.data()), p.bytes.size());
    static const char* hex = "0123456789abcdef";
    for (unsigned char b : digest) {
        p.sha256Hex.push_back(hex[b >> 4]);
        p.sha256Hex.push_back(hex[b & 15]);
    }
    return p;
}

}  // namespace catalog
