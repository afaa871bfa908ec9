/*
 * Draws a table of pictures into PNG files with several threads, and tiles finished files onto one
 * labelled sheet for viewing. generate resolves the target paths first, lets its workers take
 * table entries from a shared counter until it runs out or one of them fails, and writes the stamp
 * only once the workers have joined without a failure. writeContactSheet finds the files through
 * the same path check, so it is meant to run on a folder already filled.
 */
#include "picgen/Generator.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>
#include <stdexcept>

#include "picgen/Paint.h"
#include "picgen/PaintKit.h"
#include "picgen/Theme.h"

namespace fs = std::filesystem;

namespace picgen {

namespace {

// Table paths are relative, forward-slashed and stay inside the output folder.
fs::path targetOf(const fs::path& outDir, std::string_view path) {
    // Normalising first exposes a climb hidden in the middle: "a/../../b" becomes "../b" and is
    // refused, while "a/../b" becomes "b" and passes.
    const fs::path rel = fs::path(std::string(path)).lexically_normal();
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..")
        throw std::runtime_error("picture path leaves the output folder: " + std::string(path));
    return outDir / rel;
}

}  // namespace

void generate(const std::vector<Picture>& table, const fs::path& outDir, const std::string& fontFile) {
    fs::create_directories(outDir);
    std::string listing;
    std::vector<fs::path> targets;
    for (const Picture& p : table) {
        // Resolved before a thread starts, so a bad path throws while nothing is drawn yet; the
        // workers then only read targets, which needs no lock.
        targets.push_back(targetOf(outDir, p.path));
        listing.append(p.path).append("\n");
    }
    // Pictures are independent: a few workers each draw and compress their share, every one
    // with fonts of its own. The result does not depend on which worker drew what.
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::string failure;
    auto work = [&] {
        try {
            // Built inside the try, because an exception leaving a thread's function would end the
            // whole program.
            TextPainter text(fontFile);
            for (size_t i = next++; i < table.size(); i = next++) savePng(render(table[i], text).get(), targets[i]);
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> lock(failureLock);
            if (failure.empty()) failure = e.what();
            // Moves the counter to the end, so that the other workers finish the picture in hand
            // and take no more.
            next = table.size();
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, which becomes one worker; 16
    // becomes 8.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    if (!failure.empty()) throw std::runtime_error(failure);
    const fs::path stamp = outDir / kStampName;
    const fs::path tmp = stamp.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, so the stamp appears under its real
        // name only when complete.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << listing;
        if (!out.flush()) throw std::runtime_error("cannot write " + stamp.string());
    }
    fs::rename(tmp, stamp);
}

namespace {

// Bilinear sample of an RGBA32 surface, as straight colour.
Rgba sample(const SDL_Surface* s, float x, float y) {
    auto px = [&](int ix, int iy) {
        ix = std::clamp(ix, 0, s->w - 1);
        iy = std::clamp(iy, 0, s->h - 1);
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(iy) * s->pitch + ix * 4;
        const float a = p[3] / 255.0f;
        return Rgba{p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};  // premultiplied
    };
    // Pixel centres lie at .5: x = 2.25 gives x0 = 1 and fx = 0.75, so pixel 2, whose centre is
    // nearer, weighs three quarters.
    const int x0 = static_cast<int>(std::floor(x - 0.5f)), y0 = static_cast<int>(std::floor(y - 0.5f));
    const float fx = x - 0.5f - static_cast<float>(x0), fy = y - 0.5f - static_cast<float>(y0);
    const Rgba a = mix(px(x0, y0), px(x0 + 1, y0), fx), b = mix(px(x0, y0 + 1), px(x0 + 1, y0 + 1), fx);
    const Rgba m = mix(a, b, fy);
    // Without colour to recover, the division by alpha below would be by zero.
    if (m.a <= 0.0f) return Rgba{};
    return Rgba{m.r / m.a, m.g / m.a, m.b / m.a, m.a};
}

}  // namespace

void writeContactSheet(const std::vector<Picture>& table, const fs::path& resDir, const fs::path& sheetFile,
                       TextPainter& text) {
    constexpr int cols = 10, cellW = 250, cellH = 230, thumbW = 230, thumbH = 180;
    // Rounds up, so 23 pictures take 3 rows.
    const int rows = static_cast<int>((table.size() + cols - 1) / cols);
    Canvas sheet(cols * cellW, rows * cellH);
    fillShape(sheet, wholeCanvas(sheet), [](float, float) { return -1.0f; }, rgb(28, 36, 52));
    for (size_t i = 0; i < table.size(); ++i) {
        const Picture& p = table[i];
        const float ox = static_cast<float>((i % cols) * cellW), oy = static_cast<float>((i / cols) * cellH);
        const Rect frame{ox + 10, oy + 8, thumbW, thumbH};
        // A dim checker shows what is transparent without hiding light captions.
        fillShape(sheet, frame, [&](float x, float y) { return sdRoundRect(x, y, frame, 0); }, [&](float x, float y) {
            const bool odd = ((static_cast<int>(x) / 10) + (static_cast<int>(y) / 10)) % 2 != 0;
            return odd ? rgb(44, 52, 70) : rgb(36, 44, 60);
        });
        // A picture that cannot be loaded leaves its checker bare and gets a red label; the sheet
        // is still made.
        SurfacePtr loaded(IMG_Load(targetOf(resDir, p.path).c_str()));
        if (loaded) {
            SurfacePtr s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
            // Fits the picture into the thumbnail area but enlarges it at most threefold:
            // 1920x1080 shrinks to about 230x129, 20x20 grows to 60x60.
            const float scale = std::min({static_cast<float>(thumbW) / s->w, static_cast<float>(thumbH) / s->h, 3.0f});
            const float w = s->w * scale, h = s->h * scale;
            const float left = frame.x + (thumbW - w) / 2, top = frame.y + (thumbH - h) / 2;
            for (int y = static_cast<int>(top); y < static_cast<int>(top + h); ++y)
                for (int x = static_cast<int>(left); x < static_cast<int>(left + w); ++x)
                    sheet.blend(x, y, sample(s.get(), (static_cast<float>(x) + 0.5f - left) / scale, (static_cast<float>(y) + 0.5f - top) / scale));
        }
        std::string name(p.path);
        // Drops the first folder; without a slash, npos + 1 wraps to 0 and the name stays whole.
        name = name.substr(name.find('/') + 1);
        text.draw(sheet, name + "  " + std::to_string(p.width) + "x" + std::to_string(p.height),
                  TextStyle{.size = 14, .colour = loaded ? theme::textDim : theme::red}, ox + 10, oy + thumbH + 26, Align::Left);
    }
    SurfacePtr out = sheet.toSurface();
    savePng(out.get(), sheetFile);
}

}  // namespace picgen
