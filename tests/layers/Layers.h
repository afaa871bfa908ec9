#pragma once

#include <filesystem>
#include <string>

// The layers of the portal and what each may use, read from the one table (Layers.cpp)
// that both the include check and the link check judge by, for the libraries under src/
// and for their tests.
namespace layering {

// Where a folder of the project sits, and so which rule the files and targets in it keep.
struct Place {
    enum class Kind {
        Outside, // not the layering's business (the project root, cmake/, tools/)
        Unknown, // under src/ or tests/ but in no folder of the table
        Source,  // a layer's library: src/<layer>
        Tests,   // a layer's tests: tests/<layer>, or a test folder that keeps a layer's rule
        Support, // what every test shares: tests/support
    };
    Kind kind = Kind::Outside;
    // The layer of a library, or the layer whose tests these are: "" for tests that use no
    // layer of the portal (the picture generator's, this check's own).
    std::string layer;
};

// The place of a folder given relative to the project root: "src/engine/sdl" holds layer
// engine/sdl (the deepest folder of the table wins), "tests/home" the home library's tests,
// "tests/scenarios" tests with the app's rule.
Place placeOf(const std::filesystem::path& folder);

// Whether what sits at `from` may include or link what sits at `to`. A library uses its
// own layer and those below it. A layer's tests use what that layer may, the tests of
// those layers, and the test support: tests/support, the headless display (engine/sdl)
// and the demo content service (catalog). The test support itself uses what the app's
// tests may. Outside and unknown places are not judged here.
bool mayUse(const Place& from, const Place& to);

// Whether files at the place may include SDL's headers: only the SDL backend and the demo
// content service among the libraries; tests may.
bool maySeeSdl(const Place& place);

} // namespace layering
