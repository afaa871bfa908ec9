#pragma once

#include <SDL.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "picgen/Canvas.h"
#include "picgen/Picture.h"
#include "picgen/Text.h"

// Reading the built pictures back for the tests.
namespace picgen::testing {

std::filesystem::path resDir();

// The PNG at `relative` under the build's resource folder as RGBA32, or null.
SurfacePtr loadBuilt(const std::string& relative);
SurfacePtr loadFile(const std::filesystem::path& file);

struct Pixel {
    int r, g, b, a;
};
Pixel pixelAt(const SDL_Surface* s, int x, int y);

// Pixels where some channel differs by more than `tolerance` (sizes must match).
long countDifferent(const SDL_Surface* a, const SDL_Surface* b, int tolerance);

// The pictures drawn one over the other, the first lowest, on an opaque ground of one colour,
// as the screen shows them there (sizes must match).
SurfacePtr onGround(std::initializer_list<const SDL_Surface*> layers, Pixel ground);

const Picture* findPicture(std::string_view path);

// A font painter for rendering table records afresh.
TextPainter& sharedText();

}  // namespace picgen::testing
