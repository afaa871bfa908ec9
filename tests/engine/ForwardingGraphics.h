/*
 * Adapts an existing SdlGraphics to the Graphics interface by delegation, passing arguments,
 * return values and error pointers through unchanged and keeping no drawing state of its own.
 */
#pragma once

#include "engine/Graphics.h"
#include "engine/sdl/SdlGraphics.h"

// The headless canvas behind a drawing surface of the test's own, which hands every call
// on: a test overrides the calls it watches or holds up.
class ForwardingGraphics : public engine::Graphics {
public:
    // Stores a reference without taking ownership, so the canvas must outlive this object.
    explicit ForwardingGraphics(engine::sdl::SdlGraphics& inner) : inner_(inner) {}

    // Textures come from the inner canvas itself, so drawTexture can later hand them back to the
    // same object that made them.
    std::shared_ptr<engine::Texture> loadImage(const std::string& path, std::string* error) override {
        return inner_.loadImage(path, error);
    }
    bool readImageSize(const std::string& path, int* w, int* h, std::string* error) override {
        return inner_.readImageSize(path, w, h, error);
    }
    std::shared_ptr<engine::Texture> renderText(const engine::TextRequest& request, std::string* error) override {
        return inner_.renderText(request, error);
    }
    bool readyToDraw() override { return inner_.readyToDraw(); }
    void beginFrame() override { inner_.beginFrame(); }
    void setClip(const engine::Rect& r) override { inner_.setClip(r); }
    void setOffset(int x, int y) override { inner_.setOffset(x, y); }
    // The result is the inner canvas's own answer; an override that skips this call has to supply
    // one itself.
    bool moveRegions(const std::vector<engine::Rect>& destinations, int dx, int dy) override {
        return inner_.moveRegions(destinations, dx, dy);
    }
    void clear(engine::Color3B c) override { inner_.clear(c); }
    void drawTexture(const engine::Texture& t, const engine::Rect& source, const engine::Rect& dest,
                     engine::Color3B tint, std::uint8_t alpha) override {
        inner_.drawTexture(t, source, dest, tint, alpha);
    }
    void drawPixels(const engine::PixelImage& image, const engine::Rect& dest, std::uint8_t alpha) override {
        inner_.drawPixels(image, dest, alpha);
    }
    void endFrame(const std::vector<engine::Rect>& repainted) override { inner_.endFrame(repainted); }
    bool saveScreenshot(const std::string& path) override { return inner_.saveScreenshot(path); }

protected:
    // Protected so that an override can reach the canvas directly, before or after its own work.
    // Calls the canvas makes on itself do not come back through this wrapper, so overrides see
    // only calls made on the wrapper.
    engine::sdl::SdlGraphics& inner_;
};
