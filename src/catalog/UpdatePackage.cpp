/*
 * Builds update archives in memory as byte strings: sound packages and patches, and deliberately
 * spoiled ones for trying out the receiver's checks. The archives go through writeArchive, whose
 * callers pass in a lambda that picks the format; with libarchive's raw format the same function
 * also serves as a plain gzip compressor for a tar header made by hand. Entry times are fixed and
 * the gzip stamp is switched off, so equal input gives equal bytes and a stable digest. A failure
 * in libarchive comes back as an empty string, not as an exception.
 */
#include "catalog/UpdatePackage.h"

#include "catalog/SigningKey.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace catalog {

namespace {

constexpr long kFixedTime = 1400000000;  // fixed, so that the digest repeats

// Read in both directions: parseUpdateFault searches it and updateFaultNames lists it in this
// order. UpdateFault::None has no row, so no name yields it, and a new fault cannot be chosen by
// name until it has a row here.
const std::pair<const char*, UpdateFault> kFaultNames[] = {
    {"tampered", UpdateFault::Tampered}, {"unsigned", UpdateFault::Unsigned},
    {"dotdot", UpdateFault::DotDot},     {"absolute", UpdateFault::Absolute},
    {"symlink", UpdateFault::Symlink},   {"hardlink", UpdateFault::Hardlink},
    {"device", UpdateFault::Device},     {"many", UpdateFault::ManyEntries},
    {"huge", UpdateFault::HugeEntry},    {"truncated", UpdateFault::Truncated},
};

// Write callback for libarchive; `out` is the string whose address was given to
// archive_write_open. Returning the full size reports the whole block as taken.
la_ssize_t appendTo(archive*, void* out, const void* data, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

// Writes the entries through libarchive in the format that `setFormat` sets up.
template <typename Format>
std::string writeArchive(Format setFormat, const std::vector<ArchiveEntry>& entries, bool gzipped = true) {
    std::string out;
    archive* a = archive_write_new();
    if (gzipped) {
        archive_write_add_filter_gzip(a);
        // The gzip header would otherwise hold the time of writing.
        archive_write_set_filter_option(a, "gzip", "timestamp", nullptr);
    }
    setFormat(a);
    // No padding after the end: a file cut short must really lack part of the archive.
    archive_write_set_bytes_in_last_block(a, 1);
    // libarchive keeps the address of `out` and appends to it until the close, so the string has
    // to outlive the archive handle.
    bool ok = archive_write_open(a, &out, nullptr, appendTo, nullptr) == ARCHIVE_OK;
    archive_entry* e = archive_entry_new();
    for (const ArchiveEntry& entry : entries) {
        if (!ok) break;
        // The one entry object is reused, so it is wiped each time; otherwise a link target or
        // size from the entry before would carry over.
        archive_entry_clear(e);
        archive_entry_set_pathname(e, entry.name.c_str());
        archive_entry_set_mtime(e, kFixedTime, 0);
        archive_entry_set_perm(e, entry.kind == ArchiveEntry::Kind::Folder ? 0755 : 0644);
        // Stays zero for everything but regular files: a link's content is its target, which
        // belongs in the header and must not be written as data too.
        size_t size = 0;
        switch (entry.kind) {
            case ArchiveEntry::Kind::File:
                archive_entry_set_filetype(e, AE_IFREG);
                size = entry.content.size();
                break;
            case ArchiveEntry::Kind::Folder: archive_entry_set_filetype(e, AE_IFDIR); break;
            case ArchiveEntry::Kind::Symlink:
                archive_entry_set_filetype(e, AE_IFLNK);
                archive_entry_set_symlink(e, entry.content.c_str());
                break;
            case ArchiveEntry::Kind::Hardlink:
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_hardlink(e, entry.content.c_str());
                break;
            case ArchiveEntry::Kind::Device:
                archive_entry_set_filetype(e, AE_IFCHR);
                archive_entry_set_rdev(e, 0x0103);  // what /dev/null is on Linux
                break;
        }
        archive_entry_set_size(e, static_cast<la_int64_t>(size));
        // The header has to precede the data. Anything but ARCHIVE_OK counts as failure, warnings
        // included, and an empty entry skips the data call.
        ok = archive_write_header(a, e) == ARCHIVE_OK &&
             (size == 0 || archive_write_data(a, entry.content.data(), size) == static_cast<la_ssize_t>(size));
    }
    archive_entry_free(e);
    // The close stands first in the condition so that it runs even after a failed entry; it also
    // writes the end of the archive, so its own result counts.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    // A partly written archive is dropped here, so callers get all of it or nothing.
    return ok ? out : std::string();
}

// Gzip of raw bytes: libarchive's raw format writes the data of its one entry as it is.
std::string gzip(const std::string& bytes) {
    return writeArchive([](archive* a) { archive_write_set_format_raw(a); }, {{"data", bytes}});
}

// A tar header that announces `size` bytes: libarchive would pad such an entry out to
// its full size, so the header is written by hand.
std::string tarHeader(const std::string& name, unsigned long long size) {
    // One tar block, filled with zeros, so that whatever a field's text does not cover is already
    // NUL. `put` never writes past the field's width; a name over 100 bytes is cut.
    std::string h(512, '\0');
    auto put = [&](size_t at, size_t width, const std::string& text) {
        std::memcpy(&h[at], text.data(), std::min(width, text.size()));
    };
    // Zero-padded octal, asked for with one digit less than the field is wide, which leaves a
    // terminating NUL. Mode 0644 becomes "0000644"; five gibibytes become "50000000000", just
    // filling the 11 digits of the size field.
    auto octal = [](unsigned long long v, int digits) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*llo", digits, v);
        return std::string(buf);
    };
    put(0, 100, name);
    put(100, 8, octal(0644, 7));
    put(108, 8, octal(0, 7));
    put(116, 8, octal(0, 7));
    put(124, 12, octal(size, 11));
    put(136, 12, octal(kFixedTime, 11));
    // The checksum is defined over the header with its own field read as spaces, so they must be
    // in place before the sum is taken.
    put(148, 8, std::string(8, ' '));
    h[156] = '0';
    put(257, 6, std::string("ustar\0", 6));
    put(263, 2, "00");
    unsigned sum = 0;
    // Summed as unsigned char, since a signed byte of 0x80 or more would lower the sum.
    for (unsigned char c : h) sum += c;
    // Six digits, a NUL and a space. The sum is at most 512 * 255 = 130560, octal 377000, so six
    // digits are enough.
    put(148, 8, octal(sum, 6) + std::string("\0 ", 2));
    return h;
}

}  // namespace

// The match is exact and case-sensitive; an unknown name gives nullopt, not UpdateFault::None.
std::optional<UpdateFault> parseUpdateFault(const std::string& name) {
    for (const auto& [text, fault] : kFaultNames)
        if (name == text) return fault;
    return std::nullopt;
}

std::string updateFaultNames() {
    std::string out;
    for (const auto& [text, fault] : kFaultNames) out += (out.empty() ? "" : " ") + std::string(text);
    return out;
}

std::string tarGz(const std::vector<ArchiveEntry>& entries) {
    return writeArchive([](archive* a) { archive_write_set_format_pax_restricted(a); }, entries);
}

// Not gzipped as a whole, because a zip has its own container and is to be readable as it stands.
std::string zipArchive(const std::vector<ArchiveEntry>& entries) {
    return writeArchive([](archive* a) { archive_write_set_format_zip(a); }, entries, false);
}

std::string makePackageArchive(const std::string& version) { return tarGz({{"version", version + "\n"}}); }

std::string makePatchArchive(const std::string& version, const std::vector<ArchiveEntry>& pictures, bool zip) {
    std::vector<ArchiveEntry> entries = {{"version", version + "\n"}};
    entries.insert(entries.end(), pictures.begin(), pictures.end());
    return zip ? zipArchive(entries) : tarGz(entries);
}

// None, Tampered and Unsigned reach the default and get a sound patch, as those faults do not lie
// in the archive's contents.
std::string makeHostilePatch(UpdateFault fault, const std::string& version) {
    using Kind = ArchiveEntry::Kind;
    const ArchiveEntry versionFile{"version", version + "\n"};
    switch (fault) {
        case UpdateFault::DotDot: return tarGz({versionFile, {"Common/../../escaped", "escaped\n"}});
        case UpdateFault::Absolute: return tarGz({versionFile, {kAbsoluteFaultTarget, "escaped\n"}});
        case UpdateFault::Symlink:
            // A link to a folder outside, then a file written through it.
            return tarGz({versionFile, {"Common", "/tmp", Kind::Symlink}, {"Common/escaped", "escaped\n"}});
        case UpdateFault::Hardlink: return tarGz({versionFile, {"passwd", "/etc/passwd", Kind::Hardlink}});
        case UpdateFault::Device: return tarGz({versionFile, {"null", "", Kind::Device}});
        case UpdateFault::ManyEntries: {
            std::vector<ArchiveEntry> entries = {versionFile};
            char name[32];
            for (int i = 0; i < 100000; ++i) {
                // Gives "many/000000" to "many/099999": the names all differ, and the entries are
                // empty.
                std::snprintf(name, sizeof name, "many/%06d", i);
                entries.push_back({name, ""});
            }
            return tarGz(entries);
        }
        case UpdateFault::HugeEntry:
            // Five gibibytes announced, one mebibyte present: refused on the announcement.
            return gzip(tarHeader("huge.bin", 5ull << 30) + std::string(1 << 20, '\0'));
        case UpdateFault::Truncated: {
            const std::string whole = makePatchArchive(version, {{"Common/filler.txt", std::string(64 * 1024, 'x')}});
            // The cut is made in the compressed bytes, so the gzip stream itself ends early, not
            // just the tar inside it.
            return whole.substr(0, whole.size() / 2);
        }
        default: return makePatchArchive(version, {});
    }
}

// The length is passed along, so zero bytes inside an archive are hashed like any others.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return toHex(digest, sizeof digest);
}

}  // namespace catalog
