#pragma once

#include <cstdint>
#include <string>

namespace engine { class Log; }
namespace platform { class KeyValueStore; }

namespace service {

class StoreLook;

// Opens the store file and looks it through. A store whose indexes are damaged gets them
// built anew. A file that can never serve (a damaged table, not a database, a table
// `data` of another shape, a FIFO or a folder in its place) is logged, moved aside under
// a name that tells when, and replaced by a fresh store into which the viewer's records
// that can still be read from it are copied, so that the portal still starts. A sound
// file that cannot be opened just now (locked, disk full) is left as it is. Returns false
// when no store could be opened. With `lookedAhead`, a look at the same file begun before,
// a store that look found sound is not looked through again.
bool openStoreFile(platform::KeyValueStore& store, const std::string& path, engine::Log& log, std::int64_t nowEpoch,
                   StoreLook* lookedAhead = nullptr);

} // namespace service
