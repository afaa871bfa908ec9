#include "player/MpvLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace player {

namespace {

struct Loaded {
    MpvLibrary calls;
    std::string error;
    bool ok = false;
};

Loaded load() {
    Loaded loaded;
    void* library = nullptr;
    // The library's name as the system installs it: the version of the API the headers
    // were written for first.
    for (const char* name : {"libmpv.so.2", "libmpv.so.1", "libmpv.so"})
        if ((library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!library) {
        const char* why = ::dlerror();
        loaded.error = std::string("cannot load libmpv: ") + (why ? why : "not found");
        return loaded;
    }
    // Kept loaded for good: its threads may outlive any one player.
#define PORTAL_MPV_RESOLVE(name)                                                                   \
    loaded.calls.name = reinterpret_cast<decltype(&::mpv_##name)>(::dlsym(library, "mpv_" #name)); \
    if (!loaded.calls.name) {                                                                      \
        loaded.error = "libmpv lacks mpv_" #name;                                                  \
        return loaded;                                                                             \
    }
    PORTAL_MPV_CALLS(PORTAL_MPV_RESOLVE)
#undef PORTAL_MPV_RESOLVE
    loaded.ok = true;
    return loaded;
}

} // namespace

const MpvLibrary* loadMpv(std::string* error) {
    static const Loaded loaded = load();
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.calls;
}

} // namespace player
