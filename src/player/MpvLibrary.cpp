#include "player/MpvLibrary.h"

#include "platform/LoadedLibrary.h"

namespace player {

namespace {

platform::LoadedCalls<MpvLibrary> load() {
    platform::LoadedCalls<MpvLibrary> loaded;
    // The library's name as the system installs it: the version of the API the headers
    // were written for first. Kept loaded for good: its threads may outlive any one player.
    void* library = platform::loadLibrary({"libmpv.so.2", "libmpv.so.1", "libmpv.so"}, "libmpv", loaded.error);
    if (!library) return loaded;
#define PORTAL_MPV_RESOLVE(name) \
    if (!(PORTAL_RESOLVE_CALL(library, "libmpv", loaded.calls, mpv_, name, loaded.error))) return loaded;
    PORTAL_MPV_CALLS(PORTAL_MPV_RESOLVE)
#undef PORTAL_MPV_RESOLVE
    loaded.ok = true;
    return loaded;
}

} // namespace

const MpvLibrary* loadMpv(std::string* error) {
    static const platform::LoadedCalls<MpvLibrary> loaded = load();
    return platform::callsOf(loaded, error);
}

} // namespace player
