/*
 * Unites and clips pixel rectangles, and keeps a list of them free of overlaps by merging.
 */
#include "engine/sdl/PixelRect.h"

#include <algorithm>

namespace engine::sdl {

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

PixelRect PixelRect::clippedTo(int width, int height) const {
    int l = std::max(0, x), t = std::max(0, y);
    int r = std::min(width, right()), b = std::min(height, bottom());
    // Without overlap the differences would be zero or negative, so the default empty rectangle is
    // returned.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

void addMerged(std::vector<PixelRect>& rects, PixelRect r) {
    if (r.empty()) return;
    // The scan restarts after each merge, because the grown rectangle may now reach entries it
    // missed before.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            if (it->intersects(r)) {
                r = r.united(*it);
                rects.erase(it);
                merged = true;
                break;
            }
        }
    }
    rects.push_back(r);
}

} // namespace engine::sdl
