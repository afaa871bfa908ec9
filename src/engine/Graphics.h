#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class PixelImage;

// A picture the backend can draw. Pixel sizes; sources are addressed top-left origin.
class Texture {
public:
    // `bytes`: the memory its pixels take, four bytes a pixel unless said.
    Texture(int width, int height, bool opaque = false, std::size_t bytes = 0)
        : width_(width), height_(height), opaque_(opaque),
          bytes_(bytes ? bytes : static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {}
    virtual ~Texture() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    // Every pixel is opaque: drawn plainly, the picture hides whatever lies under it.
    bool opaque() const { return opaque_; }
    std::size_t bytes() const { return bytes_; }

private:
    int width_, height_;
    bool opaque_;
    std::size_t bytes_;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// What a label asks the backend to render: white text that the label tints.
struct TextRequest {
    std::string text;
    std::string font;
    float size = 30;
    float boxWidth = 0; // 0: one line at its natural width
    float boxHeight = 0; // 0: as tall as the text; otherwise text below it is cut
    HAlign align = HAlign::Left;

    bool operator==(const TextRequest&) const = default;
};

// The drawing surface, implemented by a backend (the SDL one under engine/sdl). The engine
// core hands it design-screen rectangles; the backend alone knows window pixels.
class Graphics {
public:
    virtual ~Graphics() = default;

    // Null when the file cannot be read or decoded; `error` then says why. Called on the
    // UI thread and on the picture cache's decoding thread, possibly at the same time.
    virtual std::shared_ptr<Texture> loadImage(const std::string& fullPath, std::string* error) = 0;
    // The size a picture file declares, read without decoding it; false when the file
    // cannot be read, is no picture the backend decodes, or declares a size it refuses.
    virtual bool readImageSize(const std::string& fullPath, int* width, int* height, std::string* error) = 0;
    // Null for empty text or when no font can be had; `error` then says why. Called on the
    // UI thread and on the picture cache's thread, possibly at the same time.
    virtual std::shared_ptr<Texture> renderText(const TextRequest& request, std::string* error) = 0;

    // False while the last frame's pixels are still being read out where the next would be
    // drawn: the frame waits, and the backend sees that the main loop hears when it may.
    virtual bool readyToDraw() { return true; }
    virtual void beginFrame() = 0;
    // Restricts drawing and clearing to a design-screen rectangle.
    virtual void setClip(const Rect& designRect) = 0;
    // Moves what is drawn from now on by whole design points: the destinations given to
    // drawTexture and drawPixels lie that far from where they are drawn. A picture drawn at
    // the same destination under another offset comes out as exactly the same pixels, moved.
    virtual void setOffset(int x, int y) = 0;
    // Before anything is drawn in a frame, as a window system scrolls: each of
    // `destinations` (design points, none overlapping another) takes the last frame's pixels
    // that lay (dx, dy) points before it (y up), all read before any is written. False when
    // the backend cannot, and then nothing moved.
    virtual bool moveRegions(const std::vector<Rect>& /*destinations*/, int /*dx*/, int /*dy*/) { return false; }
    virtual void clear(Color3B color) = 0;
    // `source` in texture pixels (top-left origin); `dest` in design points (bottom-left origin).
    virtual void drawTexture(const Texture& texture, const Rect& source, const Rect& dest, Color3B tint,
                             std::uint8_t alpha) = 0;
    // The whole of an image that its owner rewrites (a video frame), every pixel opaque,
    // stretched over `dest` (design points). It must stay unchanged until endFrame.
    virtual void drawPixels(const PixelImage& image, const Rect& dest, std::uint8_t alpha) = 0;
    // `repainted` is every region drawn since beginFrame, in design points, none overlapping
    // another: with the regions moved, all that the display has to be given of this frame.
    virtual void endFrame(const std::vector<Rect>& repainted) = 0;

    virtual bool saveScreenshot(const std::string& path) = 0;
};

} // namespace engine
