#pragma once

#include <cstdint>
#include <string>

namespace engine { class Log; }
namespace platform { class KeyValueStore; }

namespace service {

// Opens the store file. A file that SQLite cannot use (corrupt, not a database, a folder
// in its place) is logged, moved aside under a name that tells when and why, and replaced
// by a fresh store, so that the portal still starts. Returns false only when even the
// fresh store cannot be opened.
bool openStoreFile(platform::KeyValueStore& store, const std::string& path, engine::Log& log, std::int64_t nowEpoch);

} // namespace service
