#pragma once

#include <string>

namespace catalog {

// The download that the version reply offers: a gzip-compressed tar holding a "version"
// file with the offered version, and its SHA-256 so that the portal can check it.
struct UpdatePackage {
    std::string bytes;
    std::string sha256Hex;
};

UpdatePackage makeUpdatePackage(const std::string& version);

}  // namespace catalog
