/*
 * Decides which update file a box gets and builds it on first request. fileFor compares
 * major.minor parts and hands over to patch() or package(), which build an archive once, have
 * publish() add digest and signature, and keep the result. One key pair signs both files, so a
 * single public key fits either.
 */
#include "catalog/UpdateFiles.h"

#include "catalog/PictureMaker.h"

#include <cctype>
#include <stdexcept>

namespace catalog {

namespace {

// A malformed seed throws, and so fails the UpdateFiles constructor, rather than falling back to a
// fresh key.
SigningKey keyFor(const VersionOffer& offer) {
    if (offer.keySeedHex.empty()) return SigningKey::fresh();
    auto key = SigningKey::fromSeedHex(offer.keySeedHex);
    if (!key) throw std::invalid_argument("the update key seed is not 64 hex digits");
    return *key;
}

size_t digitsAt(const std::string& s, size_t at) {
    size_t end = at;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    return end - at;
}

}  // namespace

std::optional<std::string> mainVersionOf(const std::string& version) {
    // Digits, one character, digits, one character, digits: the first two runs and what
    // joins them are the major.minor part.
    for (size_t start = 0; start < version.size(); ++start) {
        // For "1.0.3" the runs start at 0, 2 and 4, so three characters from 0 are returned:
        // "1.0".
        const size_t major = digitsAt(version, start);
        if (major == 0) continue;
        const size_t minorAt = start + major + 1;
        const size_t minor = minorAt < version.size() ? digitsAt(version, minorAt) : 0;
        const size_t patchAt = minorAt + minor + 1;
        if (minor > 0 && patchAt < version.size() && digitsAt(version, patchAt) > 0)
            return version.substr(start, patchAt - 1 - start);
        // Together with the loop's own step this skips the whole run, so its later digits are not
        // tried as a major number.
        start += major - 1;
    }
    return std::nullopt;
}

UpdateFiles::UpdateFiles(const VersionOffer& offer, PictureMaker& pictures)
    : offer_(offer), pictures_(pictures), key_(keyFor(offer)), publicKeyHex_(key_.publicKeyHex()) {}

const UpdateFile& UpdateFiles::fileFor(const std::string& localVersion) {
    const auto local = mainVersionOf(localVersion);
    // A local version that cannot be parsed gets the full package, even if the offered one cannot
    // be parsed either.
    return local && local == mainVersionOf(offer_.version) ? patch() : package();
}

const UpdateFile& UpdateFiles::patch() {
    // Concurrent callers wait for the one build; if it throws, the next call tries again.
    std::call_once(patchOnce_, [this] {
        std::string bytes;
        if (offer_.fault >= UpdateFault::DotDot) {
            bytes = makeHostilePatch(offer_.fault, offer_.version);
        } else {
            // The home scene's logo redrawn with the version on it, so that a box shows
            // that the patch took the shipped picture's place.
            const std::string logo = pictures_.labelPng(280, 64, "Ovra " + offer_.version);
            bytes = makePatchArchive(offer_.version, {{"Common/Logo.png", logo}}, offer_.zipPatch);
        }
        // Archives from makeHostilePatch are served as gzip whatever zipPatch says.
        const bool zip = offer_.zipPatch && offer_.fault < UpdateFault::DotDot;
        patch_ = publish("/update/patch", zip ? "application/zip" : "application/gzip", std::move(bytes));
    });
    return patch_;
}

const UpdateFile& UpdateFiles::package() {
    std::call_once(packageOnce_, [this] { package_ = publish("/update/package", "application/gzip", makePackageArchive(offer_.version)); });
    return package_;
}

UpdateFile UpdateFiles::publish(const std::string& path, const std::string& contentType, std::string bytes) const {
    UpdateFile f;
    f.path = path;
    f.contentType = contentType;
    f.sha256Hex = sha256Hex(bytes);
    if (offer_.fault != UpdateFault::Unsigned) f.signatureHex = key_.signHex(bytes);
    // Comes after hashing and signing, so the served bytes no longer match either.
    if (offer_.fault == UpdateFault::Tampered && !bytes.empty()) bytes[bytes.size() / 2] ^= 0x20;
    f.bytes = std::move(bytes);
    return f;
}

}  // namespace catalog
