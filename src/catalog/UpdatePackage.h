#pragma once

#include <optional>
#include <string>
#include <vector>

namespace catalog {

// Ways to spoil what the service offers as an update, so that the portal's checks can be
// tried against a real peer.
enum class UpdateFault {
    None,
    Tampered,  // the file served is not the one that was signed
    Unsigned,  // the version reply carries no signature
    // Patches that are properly signed but hostile or damaged:
    DotDot,       // an entry "../escaped"
    Absolute,     // an entry with an absolute name
    Symlink,      // a symbolic link
    Hardlink,     // a hard link
    Device,       // a character device
    ManyEntries,  // 100 000 entries
    HugeEntry,    // one entry that announces gigabytes
    Truncated,    // the archive is cut off half-way
};

std::optional<UpdateFault> parseUpdateFault(const std::string& name);
// The names parseUpdateFault takes, for the usage text.
std::string updateFaultNames();

// Where the absolute-name fault aims, so that tests can see that nothing arrived there.
constexpr const char* kAbsoluteFaultTarget = "/tmp/portal-update-absolute-name";

// One file in an archive.
struct ArchiveEntry {
    enum class Kind { File, Folder, Symlink, Hardlink, Device };
    std::string name;
    std::string content;  // a file's bytes, or a link's target
    Kind kind = Kind::File;
};

// A gzip-compressed tar, or a zip, of the entries, with fixed times so that the bytes repeat.
std::string tarGz(const std::vector<ArchiveEntry>& entries);
std::string zipArchive(const std::vector<ArchiveEntry>& entries);

// A full installation package: what the box's installer is handed. It holds "version".
std::string makePackageArchive(const std::string& version);
// A patch for the portal's patch folder, as tar.gz or zip: "version" first, then the
// pictures it replaces.
std::string makePatchArchive(const std::string& version, const std::vector<ArchiveEntry>& pictures, bool zip = false);
// A hostile or damaged patch for one of the patch faults.
std::string makeHostilePatch(UpdateFault fault, const std::string& version);

// SHA-256 of the bytes, in hex.
std::string sha256Hex(const std::string& bytes);

}  // namespace catalog
