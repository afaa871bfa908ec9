#pragma once

#include <vector>

#include "picgen/Shapes.h"

namespace picgen {

// A single-channel coverage buffer of the canvas size, used for soft light: a shape is
// rendered into it, blurred, and laid onto the canvas in one colour.
class Mask {
public:
    Mask(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    float& at(int x, int y) { return v_[static_cast<size_t>(y) * width_ + x]; }
    float at(int x, int y) const { return v_[static_cast<size_t>(y) * width_ + x]; }

    template <class Shape>
    void add(Shape&& shape) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const float c = coverageOf(shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                float& m = at(x, y);
                m = std::max(m, c);
            }
    }

    // Three box passes each way: a close approximation of a Gaussian with sigma ~ radius/1.7.
    void blur(int radius);

    // Lays `colour` onto the canvas with the mask as coverage, times `strength`; the mask's
    // origin lies at (originX, originY) of the canvas.
    void paint(Canvas& canvas, Rgba colour, float strength = 1.0f, int originX = 0, int originY = 0) const;

private:
    int width_;
    int height_;
    std::vector<float> v_;
};

// A soft halo in `colour` around (and under) a shape, `radius` pixels wide.
template <class Shape>
void glow(Canvas& canvas, Shape&& shape, Rgba colour, int radius, float strength = 1.0f) {
    Mask m(canvas.width(), canvas.height());
    m.add(std::forward<Shape>(shape));
    m.blur(radius);
    m.paint(canvas, colour, strength);
}

}  // namespace picgen
