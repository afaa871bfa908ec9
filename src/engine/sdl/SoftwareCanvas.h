#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/sdl/PixelRect.h"

namespace engine::sdl {

// 32-bit pixels 0xAARRGGBB, rows top to bottom; or pixels of one or three bytes.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0; // pitch in pixels; in bytes for packed pixels
    bool opaque = false; // every pixel's alpha is 255
    // The top byte of each word is no alpha but left over (a video decoder's padding):
    // every pixel is opaque whatever it holds.
    bool alphaUnused = false;
    // In place of `pixels`: three bytes a pixel, blue, green, red (a word's low three
    // bytes, taken in that order on any processor), every pixel opaque.
    const std::uint8_t* packed = nullptr;
    // Or one byte a pixel, the alpha of white (a rendered text, which a tint colours); its
    // `pitch` counts bytes too.
    const std::uint8_t* coverage = nullptr;

    bool empty() const { return (!pixels && !packed && !coverage) || width <= 0 || height <= 0; }
    // A packed view's pixels.
    static PixelView ofPacked(const std::uint8_t* bytes, int width, int height, int pitchBytes) {
        PixelView view;
        view.packed = bytes;
        view.width = width, view.height = height, view.pitch = pitchBytes;
        view.opaque = true;
        return view;
    }
    static PixelView ofCoverage(const std::uint8_t* bytes, int width, int height, int pitchBytes) {
        PixelView view;
        view.coverage = bytes;
        view.width = width, view.height = height, view.pitch = pitchBytes;
        return view;
    }
};

// Whether every pixel of `view` is opaque.
bool allOpaque(const PixelView& view);

// The frame as a block of pixels in memory, drawn by a small software rasteriser. Each
// destination pixel samples the source by a rule that depends only on the unclipped
// destination rectangle, never on the clip, so a region repainted alone comes out
// pixel-identical to the same region of a full repaint.
class SoftwareCanvas {
public:
    SoftwareCanvas(int width, int height);
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows of `width` pixels without gaps, wherever the canvas draws.
    std::uint32_t* pixels() { return pixels_; }
    const std::uint32_t* pixels() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // Goes on drawing in `memory` (width x height pixels, rows without gaps) from now on,
    // taking what it has drawn along: a window's own pixels, when the window is at the
    // canvas's size, spare a copy of every frame. The memory must outlive its use, until
    // drawInOwnMemory.
    void drawIn(std::uint32_t* memory);
    // Comes back to memory of its own, taking what it has drawn along.
    void drawInOwnMemory();
    bool drawsIn(const void* memory) const { return pixels_ == memory; }

    // The pixels a design rectangle covers (those whose centre lies inside), within the canvas.
    PixelRect pixelRect(const Rect& designRect) const;

    // Rectangles in design points with bottom-left origin; the canvas is the design screen.
    void setClip(const Rect& designRect);
    // Pictures drawn from now on land (x, y) design points (y up) from their destinations,
    // every pixel sampled as at the destination itself: the same picture drawn under two
    // offsets is the same pixels, moved.
    void setOffset(int x, int y);
    // Each of `destinations` (canvas pixels, top-left origin, none overlapping another)
    // takes the pixels that lie (dx, dy) pixels before it, all read before any is written;
    // what would come from outside the canvas is left as it is. Carries out what waits first.
    void move(const std::vector<PixelRect>& destinations, int dx, int dy);
    // Fills the clip, and draws a picture in it. Both wait until `finish`: what a later
    // opaque picture or fill covers is never drawn at all (the background under the posters
    // of a page), which leaves every pixel as drawing all of it in turn would. The pictures
    // must stay until then.
    void fill(Color3B color);
    void draw(const PixelView& source, const Rect& sourceRect, const Rect& dest, Color3B tint, std::uint8_t alpha);
    // Carries out what waits; call before reading pixels.
    void finish();

private:
    struct Span {
        int x0, y0, x1, y1; // half-open, top-left origin
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    // A fill (no picture) or a picture, waiting to be drawn within `area`.
    struct Step {
        PixelView source;
        Rect sourceRect, dest;
        Color3B tint;
        std::uint8_t alpha;
        std::uint32_t colour;
        Span area;
        bool covers; // every pixel of `area` comes out the same whatever lay under it
        int offsetX, offsetY; // canvas pixels from the destination's to where it is drawn
    };
    Span toPixels(const Rect& r) const;
    void fillNow(std::uint32_t colour, const Span& area);
    void drawNow(const Step& step, const Span& area);

    int width_, height_;
    std::vector<std::uint32_t> own_; // empty while the canvas draws elsewhere
    std::uint32_t* pixels_;
    Span clip_;
    int offsetX_ = 0, offsetY_ = 0; // canvas pixels, y down
    std::vector<Step> steps_;
    std::vector<Span> covered_, pieces_, cut_;
    std::vector<std::size_t> firstPiece_;
    std::vector<int> columnMap_;
    std::vector<std::uint32_t> gathered_; // a row of a stretched picture, to blend
};

} // namespace engine::sdl
