#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "picgen/Picture.h"
#include "picgen/Text.h"

namespace picgen {

// Name of the file, in the output folder, that is written last and lists every picture
// written; the build uses it to know the pictures are complete.
inline constexpr const char* kStampName = "picgen.stamp";

// Renders every picture of `table` into `outDir` (sub-folders as the paths say). Each file
// is written under a temporary name and renamed into place, so an interrupted run never
// leaves a truncated PNG under a real name. Throws on the first failure, after which the
// stamp is not written.
void generate(const std::vector<Picture>& table, const std::filesystem::path& outDir, const std::string& fontFile);

// Writes a contact sheet of the pictures found in `resDir` (one labelled cell each).
void writeContactSheet(const std::vector<Picture>& table, const std::filesystem::path& resDir,
                       const std::filesystem::path& sheetFile, TextPainter& text);

// Writes a surface as PNG to `file` through a temporary file in the same folder.
void savePng(SDL_Surface* surface, const std::filesystem::path& file);

}  // namespace picgen
