// portal-picgen OUTPUT_DIR [--sheet FILE]
// Draws every shipped picture of the portal into OUTPUT_DIR; with --sheet also writes a
// contact sheet of all of them for a quick look.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <exception>
#include <string>

#include "picgen/Generator.h"

int main(int argc, char** argv) {
    std::string outDir, sheet;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sheet" && i + 1 < argc) {
            sheet = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            outDir.clear();
            break;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: portal-picgen OUTPUT_DIR [--sheet FILE]\n");
        return 2;
    }
    // Pictures are drawn in memory only; no display is ever opened.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "portal-picgen: PNG support missing: %s\n", IMG_GetError());
        return 1;
    }
    int status = 0;
    try {
        const std::string font = picgen::TextPainter::findChineseFont();
        picgen::generate(picgen::pictures(), outDir, font);
        if (!sheet.empty()) {
            picgen::TextPainter text(font);
            picgen::writeContactSheet(picgen::pictures(), outDir, sheet, text);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "portal-picgen: %s\n", e.what());
        status = 1;
    }
    TTF_Quit();
    IMG_Quit();
    return status;
}
