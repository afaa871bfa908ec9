/*
 * Tries library names in turn with dlopen and looks up symbols in one that loaded.
 */
#include "platform/LoadedLibrary.h"

#include <dlfcn.h>

namespace platform {

void* loadLibrary(std::initializer_list<const char*> names, const std::string& what, std::string& error) {
    for (const char* name : names)
        if (void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
    // dlerror() tells of the latest failure, so after several names the reason concerns the last
    // one.
    const char* why = ::dlerror();
    error = "cannot load " + what + ": " + (why ? why : "not found");
    return nullptr;
}

void* librarySymbol(void* library, const char* symbol) { return ::dlsym(library, symbol); }

} // namespace platform
