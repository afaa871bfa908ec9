#pragma once

#include <initializer_list>
#include <string>

namespace platform {

// A library that the program loads when it first needs it rather than with the program,
// and keeps for good: the first of `names` that loads, or null with `error` saying why.
void* loadLibrary(std::initializer_list<const char*> names, const std::string& what, std::string& error);
// The address of `symbol` in a library loaded so; null when it lacks it.
void* librarySymbol(void* library, const char* symbol);

// What loading a library's calls ended with: the calls, or why there are none.
template <typename Calls>
struct LoadedCalls {
    Calls calls;
    std::string error;
    bool ok = false;
};

// The calls when they were loaded; null, with `error` saying why, when they were not.
template <typename Calls>
const Calls* callsOf(const LoadedCalls<Calls>& loaded, std::string* error) {
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.calls;
}

// Fills the call NAME of `calls` (a struct of function pointers named after the calls)
// with the library's PREFIX##NAME; false, with `error` saying that `what` lacks it.
#define PORTAL_RESOLVE_CALL(library, what, calls, prefix, name, error)                                     \
    (((calls).name = reinterpret_cast<decltype(&::prefix##name)>(                                          \
          ::platform::librarySymbol(library, #prefix #name))) != nullptr ||                                \
     ((error) = std::string(what) + " lacks " #prefix #name, false))

} // namespace platform
