#include "platform/CurlLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

struct Loaded {
    CurlLibrary calls;
    std::string error;
    bool ok = false;
};

Loaded load() {
    Loaded loaded;
    // The name the system installs the library under for the API of the headers.
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        loaded.error = std::string("cannot load libcurl: ") + (why ? why : "not found");
        return loaded;
    }
    // Kept loaded for good: the client's handles live as long as the program.
#define PORTAL_CURL_RESOLVE(name)                                                                    \
    loaded.calls.name = reinterpret_cast<decltype(&::curl_##name)>(::dlsym(library, "curl_" #name)); \
    if (!loaded.calls.name) {                                                                        \
        loaded.error = "libcurl lacks curl_" #name;                                                  \
        return loaded;                                                                               \
    }
    PORTAL_CURL_CALLS(PORTAL_CURL_RESOLVE)
#undef PORTAL_CURL_RESOLVE
    if (loaded.calls.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.error = "libcurl cannot be initialised";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const CurlLibrary* loadCurl(std::string* error) {
    static const Loaded loaded = load();
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.calls;
}

} // namespace platform
