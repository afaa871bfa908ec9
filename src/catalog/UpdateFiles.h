#pragma once

#include "catalog/SigningKey.h"
#include "catalog/UpdatePackage.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace catalog {

class PictureMaker;

// What the version address offers; the default offers nothing newer than the portal.
struct VersionOffer {
    std::string version = "1.0.0";
    std::string text = "发现新版本，是否立即更新？";
    bool force = false;
    // The private seed (hex) to sign with; empty: a fresh key pair at start-up.
    std::string keySeedHex;
    UpdateFault fault = UpdateFault::None;
    bool zipPatch = false;  // the patch as a zip archive rather than a tar.gz
};

// One update file as it is served.
struct UpdateFile {
    std::string path;          // the address below the service's base
    std::string contentType;
    std::string bytes;         // what is served
    std::string sha256Hex;     // of the file that was published
    std::string signatureHex;  // of the file that was published; empty when unsigned
};

// The update files of the offered version, each made and signed on first use: a patch for
// boxes whose major.minor is the offered one, a full package for every other box.
// Thread-safe.
class UpdateFiles {
public:
    UpdateFiles(const VersionOffer& offer, PictureMaker& pictures);

    const std::string& publicKeyHex() const { return publicKeyHex_; }
    // The file for a box that runs `localVersion`.
    const UpdateFile& fileFor(const std::string& localVersion);
    const UpdateFile& patch();
    const UpdateFile& package();

private:
    UpdateFile publish(const std::string& path, const std::string& contentType, std::string bytes) const;

    VersionOffer offer_;
    PictureMaker& pictures_;
    SigningKey key_;
    std::string publicKeyHex_;
    std::once_flag patchOnce_, packageOnce_;
    UpdateFile patch_, package_;
};

// The major.minor part of a version text ("1.0" of "1.0.3"), or nothing.
std::optional<std::string> mainVersionOf(const std::string& version);

}  // namespace catalog
