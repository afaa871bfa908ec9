#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Graphics.h"
#include "engine/sdl/FontResolver.h"
#include "engine/sdl/SoftwareCanvas.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

struct DisplayOptions {
    bool headless = true;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;
    std::string title = "Portal";
};

// The SDL backend's drawing surface. The frame is drawn in memory at the design size by
// the software canvas; a window, when there is one, shows it stretched to the window
// (exact fit), copying only the regions that changed.
class SdlGraphics final : public Graphics {
public:
    // Throws std::runtime_error when SDL or the window cannot be set up.
    explicit SdlGraphics(const DisplayOptions& options);
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    std::shared_ptr<Texture> loadImage(const std::string& fullPath, std::string* error) override;
    std::shared_ptr<Texture> renderText(const TextRequest& request, std::string* error) override;

    void beginFrame() override;
    void setClip(const Rect& designRect) override;
    void clear(Color3B color) override;
    void drawTexture(const Texture& texture, const Rect& source, const Rect& dest, Color3B tint,
                     std::uint8_t alpha) override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;

    // Shows the last frame again (after the window was exposed or resized).
    void present();
    const SoftwareCanvas& canvas() const { return canvas_; }
    bool headless() const { return options_.headless; }

private:
    TTF_Font* font(const std::string& name, int size, std::string* error);

    DisplayOptions options_;
    SoftwareCanvas canvas_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* screen_ = nullptr;
    FontResolver fonts_;
    std::map<std::pair<std::string, int>, TTF_Font*> openFonts_;
    std::vector<Rect> changed_;
};

} // namespace engine::sdl
