#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// What one archive may hold at most, so that a small download cannot fill the box.
struct UnpackLimits {
    std::size_t maxEntries = 4096;
    std::uint64_t maxBytes = std::uint64_t{256} << 20; // all files together, unpacked
};

// Unpacks a zip archive or a tar archive (gzip-compressed or plain) into `folder`, which
// must exist; files already there are replaced. Only plain files and folders whose
// relative names stay inside `folder` are accepted: an archive holding an absolute name,
// a ".." component, a link, a device or other special file, or more entries or bytes
// than `limits` allow is refused as a whole before anything is written. A fault found
// only while writing (a truncated archive, a full disk) leaves what was written so far,
// so callers unpack into a copy they can throw away. False with a reason in `error`.
bool unpackArchive(const std::string& archivePath, const std::string& folder, const UnpackLimits& limits,
                   std::string* error = nullptr);

} // namespace platform
