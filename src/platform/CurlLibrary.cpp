#include "platform/CurlLibrary.h"

#include "platform/LoadedLibrary.h"

namespace platform {

namespace {

LoadedCalls<CurlLibrary> load() {
    LoadedCalls<CurlLibrary> loaded;
    // The name the system installs the library under for the API of the headers.
    void* library = loadLibrary({"libcurl.so.4"}, "libcurl", loaded.error);
    if (!library) return loaded;
#define PORTAL_CURL_RESOLVE(name) \
    if (!(PORTAL_RESOLVE_CALL(library, "libcurl", loaded.calls, curl_, name, loaded.error))) return loaded;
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
    static const LoadedCalls<CurlLibrary> loaded = load();
    return callsOf(loaded, error);
}

} // namespace platform
