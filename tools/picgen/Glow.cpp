/*
 * Softens a coverage mask and lays it on a canvas as coloured light. Repeated box blurs run along
 * rows and then columns, using a running sum so that the cost does not grow with the radius.
 */
#include "picgen/Glow.h"

namespace picgen {

Mask::Mask(int width, int height) : width_(width), height_(height), v_(static_cast<size_t>(width) * height, 0.0f) {}

namespace {

// One running-sum box blur over `n` samples spaced `stride` apart, edges held at zero.
void boxLine(float* data, int n, int stride, int r, std::vector<float>& tmp) {
    tmp.assign(static_cast<size_t>(n), 0.0f);
    // The divisor stays the full window width even at the borders, so light fades there.
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    float sum = 0.0f;
    for (int i = 0; i <= r && i < n; ++i) sum += data[i * stride];
    for (int i = 0; i < n; ++i) {
        tmp[static_cast<size_t>(i)] = sum * norm;
        // With r = 2 and i = 5 the window covers 3..7; adding 8 and dropping 3 makes it 4..8. The
        // drop needs the unblurred value, hence the separate tmp.
        const int add = i + r + 1, drop = i - r;
        if (add < n) sum += data[add * stride];
        if (drop >= 0) sum -= data[drop * stride];
    }
    for (int i = 0; i < n; ++i) data[i * stride] = tmp[static_cast<size_t>(i)];
}

}  // namespace

void Mask::blur(int radius) {
    if (radius <= 0) return;
    const int r = std::max(1, radius / 2);
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y) boxLine(&v_[static_cast<size_t>(y) * width_], width_, 1, r, tmp);
        for (int x = 0; x < width_; ++x) boxLine(&v_[static_cast<size_t>(x)], height_, width_, r, tmp);
    }
}

void Mask::paint(Canvas& canvas, Rgba colour, float strength, int originX, int originY) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float m = at(x, y) * strength;
            // A strength above 1 widens the solid core; the cap keeps coverage within 1.
            if (m > 0.0f) canvas.blend(x + originX, y + originY, colour, std::min(m, 1.0f));
        }
}

}  // namespace picgen
