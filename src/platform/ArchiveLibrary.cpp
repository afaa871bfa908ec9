#include "platform/ArchiveLibrary.h"

#include "platform/LoadedLibrary.h"

namespace platform {

namespace {

LoadedCalls<ArchiveLibrary> load() {
    LoadedCalls<ArchiveLibrary> loaded;
    void* library = loadLibrary({"libarchive.so.13"}, "libarchive", loaded.error);
    if (!library) return loaded;
#define PORTAL_ARCHIVE_RESOLVE(name) \
    if (!(PORTAL_RESOLVE_CALL(library, "libarchive", loaded.calls, archive_, name, loaded.error))) return loaded;
    PORTAL_ARCHIVE_CALLS(PORTAL_ARCHIVE_RESOLVE)
#undef PORTAL_ARCHIVE_RESOLVE
    loaded.ok = true;
    return loaded;
}

} // namespace

const ArchiveLibrary* loadArchive(std::string* error) {
    static const LoadedCalls<ArchiveLibrary> loaded = load();
    return callsOf(loaded, error);
}

} // namespace platform
