#include "service/StoreFile.h"

#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "platform/KeyValueStore.h"

namespace service {

namespace {

// Moves `from` to `to` if it exists; false when it exists and cannot be moved.
bool moveAside(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) return true;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

} // namespace

bool openStoreFile(platform::KeyValueStore& store, const std::string& path, engine::Log& log, std::int64_t nowEpoch) {
    if (store.open(path)) return true;

    const std::string aside = path + ".broken-" + std::to_string(nowEpoch);
    log.write("store " + path + " cannot be used; kept as " + aside + " and started afresh");
    if (!moveAside(path, aside)) {
        log.write("store " + path + " cannot be moved aside");
        return false;
    }
    // The journal files belong to the old file and would be read into the new one.
    moveAside(path + "-wal", aside + "-wal");
    moveAside(path + "-shm", aside + "-shm");
    if (store.open(path)) return true;
    log.write("store " + path + " cannot be created");
    return false;
}

} // namespace service
