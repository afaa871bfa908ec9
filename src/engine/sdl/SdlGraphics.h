#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Graphics.h"
#include "engine/sdl/DisplayOptions.h"
#include "engine/sdl/FontResolver.h"
#include "engine/sdl/PictureMemory.h"
#include "engine/sdl/PngEncoder.h"
#include "engine/sdl/SoftwareCanvas.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class WindowDisplay;

// The SDL backend's drawing surface. The frame is drawn in memory at the design size by
// the software canvas; a window, when there is one, shows it stretched to the window
// (exact fit), handed only the regions that changed.
class SdlGraphics final : public Graphics {
public:
    // Throws std::runtime_error when SDL or the window cannot be set up. When a window was
    // asked for but no display can be opened, it draws headless and `displayFailure` says why.
    explicit SdlGraphics(const DisplayOptions& options);
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    std::shared_ptr<Texture> loadImage(const std::string& fullPath, std::string* error) override;
    bool readImageSize(const std::string& fullPath, int* width, int* height, std::string* error) override;
    std::shared_ptr<Texture> renderText(const TextRequest& request, std::string* error) override;

    bool readyToDraw() override;
    void beginFrame() override;
    void setClip(const Rect& designRect) override;
    void setOffset(int x, int y) override;
    bool moveRegions(const std::vector<Rect>& destinations, int dx, int dy) override;
    void clear(Color3B color) override;
    void drawTexture(const Texture& texture, const Rect& source, const Rect& dest, Color3B tint,
                     std::uint8_t alpha) override;
    void drawPixels(const PixelImage& image, const Rect& dest, std::uint8_t alpha) override;
    void endFrame(const std::vector<Rect>& repainted) override;
    bool saveScreenshot(const std::string& path) override;

    // Shows the last frame again (after the window was exposed or resized).
    void present();
    // Hands the display what waits for it; call once per main-loop iteration.
    void pump();
    // Waits until the display has shown all it was handed, so that a frame can be drawn
    // at once (before a screenshot).
    void finishPresenting();
    // The window comes to the top and takes the keyboard (after another program had the
    // screen); nothing headless.
    void takeFocus();
    // A key was read at `at` (for the present trace).
    void keyRead(std::chrono::steady_clock::time_point at);
    const SoftwareCanvas& canvas() const { return canvas_; }
    // The last frame drawn, for encoding elsewhere.
    FrameCopy copyFrame() const;
    bool headless() const { return options_.headless; }
    // Frees the pixel memory kept for pictures to come.
    void giveBackSpareMemory() { pictureMemory_->giveBack(); }
    const std::string& displayFailure() const { return displayFailure_; }
    // Null when headless.
    WindowDisplay* display() const { return display_.get(); }

private:
    TTF_Font* font(const std::string& name, int size, std::string* error);

    DisplayOptions options_;
    SoftwareCanvas canvas_;
    std::string displayFailure_;
    std::unique_ptr<WindowDisplay> display_;
    // This frame's moved regions (canvas pixels) and how far they moved (y down).
    std::vector<PixelRect> moved_;
    struct {
        int x = 0, y = 0;
    } movedBy_;
    // FreeType lets one thread at a time into its library: texts are rendered by the UI
    // thread and by the picture cache's, one after the other.
    std::mutex textMutex_;
    FontResolver fonts_;
    std::map<std::pair<std::string, int>, TTF_Font*> openFonts_;
    // Decoded pictures' pixels, held by each picture too: one may outlive the backend.
    std::shared_ptr<PictureMemory> pictureMemory_ = std::make_shared<PictureMemory>();
};

} // namespace engine::sdl
