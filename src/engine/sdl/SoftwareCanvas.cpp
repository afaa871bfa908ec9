#include "engine/sdl/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace engine::sdl {

SoftwareCanvas::SoftwareCanvas(int width, int height)
    : width_(width), height_(height), own_(static_cast<std::size_t>(width) * height, 0xFF000000u),
      pixels_(own_.data()), clip_{0, 0, width, height} {}

void SoftwareCanvas::drawIn(std::uint32_t* memory) {
    if (memory == pixels_) return;
    finish();
    std::copy_n(pixels_, static_cast<std::size_t>(width_) * height_, memory);
    pixels_ = memory;
    own_.clear();
    own_.shrink_to_fit();
}

void SoftwareCanvas::drawInOwnMemory() {
    if (!own_.empty()) return;
    finish();
    own_.assign(pixels_, pixels_ + static_cast<std::size_t>(width_) * height_);
    pixels_ = own_.data();
}

// A pixel belongs to a rectangle when its centre lies inside it.
SoftwareCanvas::Span SoftwareCanvas::toPixels(const Rect& r) const {
    double top = static_cast<double>(height_) - r.top();
    double bottom = static_cast<double>(height_) - r.y;
    return {static_cast<int>(std::ceil(r.x - 0.5)), static_cast<int>(std::ceil(top - 0.5)),
            static_cast<int>(std::ceil(r.right() - 0.5)), static_cast<int>(std::ceil(bottom - 0.5))};
}

PixelRect SoftwareCanvas::pixelRect(const Rect& designRect) const {
    Span s = toPixels(designRect);
    return PixelRect{s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0}.clippedTo(width_, height_);
}

bool allOpaque(const PixelView& view) {
    if (view.packed) return true;
    if (view.coverage) {
        for (int y = 0; y < view.height; ++y) {
            const std::uint8_t* row = view.coverage + static_cast<std::size_t>(y) * view.pitch;
            if (std::any_of(row, row + view.width, [](std::uint8_t a) { return a != 255; })) return false;
        }
        return true;
    }
    for (int y = 0; y < view.height; ++y) {
        const std::uint32_t* row = view.pixels + static_cast<std::size_t>(y) * view.pitch;
        for (int x = 0; x < view.width; ++x)
            if ((row[x] >> 24) != 255) return false;
    }
    return view.pixels != nullptr;
}

void SoftwareCanvas::setClip(const Rect& designRect) {
    Span s = toPixels(designRect);
    clip_ = {std::max(0, s.x0), std::max(0, s.y0), std::min(width_, s.x1), std::min(height_, s.y1)};
}

void SoftwareCanvas::setOffset(int x, int y) {
    offsetX_ = x;
    offsetY_ = -y;
}

void SoftwareCanvas::fill(Color3B c) {
    if (clip_.empty()) return;
    const std::uint32_t colour = 0xFF000000u | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    steps_.push_back({{}, {}, {}, kWhite, 255, colour, clip_, true, 0, 0});
}

void SoftwareCanvas::move(const std::vector<PixelRect>& destinations, int dx, int dy) {
    finish();
    // Only pixels whose source lies on the canvas too.
    const PixelRect sources{dx, dy, width_, height_};
    std::vector<PixelRect> rects;
    for (const PixelRect& d : destinations) {
        PixelRect r = d.clippedTo(width_, height_);
        const int l = std::max(r.x, sources.x), t = std::max(r.y, sources.y);
        const int rt = std::min(r.right(), sources.right()), b = std::min(r.bottom(), sources.bottom());
        if (rt > l && b > t) rects.push_back({l, t, rt - l, b - t});
    }
    if (rects.empty() || (dx == 0 && dy == 0)) return;
    // Rows are written in the order that reads each row before it is overwritten: from the
    // far end of the move back. Within a row (a move across) the pieces go the same way.
    std::sort(rects.begin(), rects.end(),
              [dx](const PixelRect& a, const PixelRect& b) { return dx > 0 ? a.x > b.x : a.x < b.x; });
    int top = height_, bottom = 0;
    for (const PixelRect& r : rects) {
        top = std::min(top, r.y);
        bottom = std::max(bottom, r.bottom());
    }
    const int first = dy > 0 ? bottom - 1 : top, last = dy > 0 ? top - 1 : bottom, step = dy > 0 ? -1 : 1;
    for (int y = first; y != last; y += step) {
        std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * width_;
        const std::uint32_t* source = pixels_ + static_cast<std::size_t>(y - dy) * width_;
        for (const PixelRect& r : rects)
            if (y >= r.y && y < r.bottom())
                std::memmove(row + r.x, source + (r.x - dx), static_cast<std::size_t>(r.w) * sizeof(std::uint32_t));
    }
}

namespace {

// The parts of `r` outside `hole`: bands above and below it, then left and right of it.
template <typename Span>
void cutOut(const Span& r, const Span& hole, std::vector<Span>& out) {
    const Span i{std::max(r.x0, hole.x0), std::max(r.y0, hole.y0), std::min(r.x1, hole.x1), std::min(r.y1, hole.y1)};
    if (i.empty()) {
        out.push_back(r);
        return;
    }
    if (r.y0 < i.y0) out.push_back({r.x0, r.y0, r.x1, i.y0});
    if (i.y1 < r.y1) out.push_back({r.x0, i.y1, r.x1, r.y1});
    if (r.x0 < i.x0) out.push_back({r.x0, i.y0, i.x0, i.y1});
    if (i.x1 < r.x1) out.push_back({i.x1, i.y0, r.x1, i.y1});
}

} // namespace

void SoftwareCanvas::finish() {
    if (steps_.empty()) return;
    // From the last step back: each keeps the parts of its area that no later covering
    // step overwrites.
    covered_.clear();
    pieces_.clear();
    firstPiece_.assign(steps_.size() + 1, 0);
    for (std::size_t i = steps_.size(); i-- > 0;) {
        const Step& step = steps_[i];
        const std::size_t first = pieces_.size();
        pieces_.push_back(step.area);
        for (const Span& hole : covered_) {
            cut_.clear();
            for (std::size_t p = first; p < pieces_.size(); ++p) cutOut(pieces_[p], hole, cut_);
            pieces_.resize(first);
            pieces_.insert(pieces_.end(), cut_.begin(), cut_.end());
            if (pieces_.size() == first) break;
        }
        firstPiece_[i] = first;
        if (step.covers) covered_.push_back(step.area);
    }
    // Pieces of step i lie from firstPiece_[i] to where those of step i - 1 begin.
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const std::size_t end = i == 0 ? pieces_.size() : firstPiece_[i - 1];
        for (std::size_t p = firstPiece_[i]; p < end; ++p) {
            if (!steps_[i].source.empty())
                drawNow(steps_[i], pieces_[p]);
            else
                fillNow(steps_[i].colour, pieces_[p]);
        }
    }
    steps_.clear();
}

void SoftwareCanvas::fillNow(std::uint32_t colour, const Span& area) {
    for (int y = area.y0; y < area.y1; ++y) {
        std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * width_;
        std::fill(row + area.x0, row + area.x1, colour);
    }
}

static inline std::uint32_t div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// div255 on the two 16-bit lanes of red and blue at once; exact, as no lane overflows
// (each holds at most 255 * 255).
static inline std::uint32_t div255Lanes(std::uint32_t v) {
    return ((v + 0x00010001u + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// One pixel of a picture drawn with a tint and an opacity over `d`; opaque result. A
// coverage of 0 leaves `d` as it was and one of 255 gives the picture's own colour, so no
// pixel needs a case of its own.
static inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d, bool plain, std::uint32_t tr,
                                       std::uint32_t tg, std::uint32_t tb, std::uint32_t am) {
    std::uint32_t sa = s >> 24;
    if (!plain) {
        sa = div255(sa * am);
        s = (div255(((s >> 16) & 0xFF) * tr) << 16) | (div255(((s >> 8) & 0xFF) * tg) << 8) | div255((s & 0xFF) * tb);
    }
    const std::uint32_t ia = 255 - sa;
    const std::uint32_t rb = div255Lanes((s & 0x00FF00FFu) * sa + (d & 0x00FF00FFu) * ia);
    const std::uint32_t g = div255(((s >> 8) & 0xFF) * sa + ((d >> 8) & 0xFF) * ia);
    return 0xFF000000u | rb | (g << 8);
}

#if defined(__SSE2__)
// div255 on eight 16-bit lanes; exact for every product of two bytes and every sum of
// two such products weighted to 255.
static inline __m128i div255x8(__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}

// Two pixels in 16-bit lanes (blue, green, red, alpha each) over two others.
static inline __m128i blendTwo(__m128i s, __m128i d, bool plain, __m128i tint) {
    if (!plain) s = div255x8(_mm_mullo_epi16(s, tint));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}
#endif

// A row of `n` picture pixels over the canvas, four at a time where the processor can,
// with the same result as blendPixel for each. `four(x)` gives the picture's pixels for
// x to x + 3 (an SSE2 vector), `one(x)` the pixel for x. Clear stretches of text cost a
// test, not a blend.
template <typename Four, typename One>
static void blendPixels(const Four& four, const One& one, std::uint32_t* dst, int n, bool plain, std::uint32_t tr,
                        std::uint32_t tg, std::uint32_t tb, std::uint32_t am) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_setr_epi16(short(tb), short(tg), short(tr), short(am), short(tb), short(tg), short(tr),
                                        short(am));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        const __m128i s = four(x);
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + x);
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        const __m128i low = blendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), plain, tint);
        const __m128i high = blendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), plain, tint);
        _mm_storeu_si128(out, _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#else
    (void)four;
#endif
    for (; x < n; ++x) dst[x] = blendPixel(one(x), dst[x], plain, tr, tg, tb, am);
}

static void blendRow(const std::uint32_t* src, std::uint32_t* dst, int n, bool plain, std::uint32_t tr,
                     std::uint32_t tg, std::uint32_t tb, std::uint32_t am) {
    blendPixels(
#if defined(__SSE2__)
        [src](int x) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)); },
#else
        0,
#endif
        [src](int x) { return src[x]; }, dst, n, plain, tr, tg, tb, am);
}

// A row of a picture drawn at another width, blended straight through `map` (the source
// column of each of the `n` pixels) rather than from a gathered copy.
static void blendMappedRow(const std::uint32_t* src, const int* map, std::uint32_t* dst, int n, std::uint32_t forced,
                           bool plain, std::uint32_t tr, std::uint32_t tg, std::uint32_t tb, std::uint32_t am) {
    blendPixels(
#if defined(__SSE2__)
        [src, map, forced](int x) {
            return _mm_or_si128(_mm_setr_epi32(static_cast<int>(src[map[x]]), static_cast<int>(src[map[x + 1]]),
                                               static_cast<int>(src[map[x + 2]]), static_cast<int>(src[map[x + 3]])),
                                _mm_set1_epi32(static_cast<int>(forced)));
        },
#else
        0,
#endif
        [src, map, forced](int x) { return src[map[x]] | forced; }, dst, n, plain, tr, tg, tb, am);
}

// Copies a row whose top bytes are left over, making each pixel opaque: what reads the
// canvas later (a renderer's texture) may take the top byte for alpha.
static void copyOpaque(const std::uint32_t* src, std::uint32_t* dst, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), opaque));
#endif
    for (; x < n; ++x) dst[x] = src[x] | 0xFF000000u;
}

// A packed pixel as an opaque word.
static inline std::uint32_t unpack(const std::uint8_t* p) {
    return 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

#if defined(__x86_64__) || defined(__i386__)
// Four packed pixels a step, spread into words by one shuffle; returns how many it did. It
// reads 16 bytes for every 12 it uses, so it stops where that would pass the row's end.
__attribute__((target("ssse3"))) static int unpackRowSsse3(const std::uint8_t* src, std::uint32_t* dst, int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 6 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_shuffle_epi8(v, spread), opaque));
    }
    return x;
}
#endif

// A row of `n` packed pixels as opaque words.
static void unpackRow(const std::uint8_t* src, std::uint32_t* dst, int n) {
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) x = unpackRowSsse3(src, dst, n);
#endif
    for (; x < n; ++x) dst[x] = unpack(src + 3 * x);
}

// A pixel of coverage as a word: white of that alpha.
static inline std::uint32_t whiteOf(std::uint8_t alpha) { return (std::uint32_t(alpha) << 24) | 0x00FFFFFFu; }

void SoftwareCanvas::draw(const PixelView& src, const Rect& sr, const Rect& dest, Color3B tint,
                          std::uint8_t alpha) {
    if (src.empty() || dest.empty() || sr.empty() || alpha == 0) return;
    Span d = toPixels(dest);
    d = {d.x0 + offsetX_, d.y0 + offsetY_, d.x1 + offsetX_, d.y1 + offsetY_};
    Span area{std::max(d.x0, clip_.x0), std::max(d.y0, clip_.y0), std::min(d.x1, clip_.x1), std::min(d.y1, clip_.y1)};
    if (area.empty()) return;
    const bool covers = tint == kWhite && alpha == 255 && (src.opaque || src.alphaUnused);
    steps_.push_back({src, sr, dest, tint, alpha, 0, area, covers, offsetX_, offsetY_});
}

// Draws the pixels of `area` (within the step's own) as drawing the whole step would.
void SoftwareCanvas::drawNow(const Step& step, const Span& area) {
    const PixelView& src = step.source;
    const Rect& sr = step.sourceRect;
    const Rect& dest = step.dest;
    const Color3B tint = step.tint;
    const std::uint8_t alpha = step.alpha;
    const int x0 = area.x0, x1 = area.x1, y0 = area.y0, y1 = area.y1;
    const bool plain = tint == kWhite && alpha == 255;
    // Sampled where the destination itself lies, whatever the offset.
    const int ox = step.offsetX, oy = step.offsetY;

    // Source limits, clamped into the picture.
    int sx0 = std::clamp(static_cast<int>(std::floor(sr.x)), 0, src.width - 1);
    int sy0 = std::clamp(static_cast<int>(std::floor(sr.y)), 0, src.height - 1);
    int sx1 = std::clamp(static_cast<int>(std::ceil(sr.right())) - 1, sx0, src.width - 1);
    int sy1 = std::clamp(static_cast<int>(std::ceil(sr.top())) - 1, sy0, src.height - 1);
    double destTop = static_cast<double>(height_) - dest.top();
    double kx = sr.w / dest.w, ky = sr.h / dest.h;

    const int count = x1 - x0;
    auto column = [&](int x) { return static_cast<int>(std::floor(sr.x + (x - ox + 0.5 - dest.x) * kx)); };
    // A picture drawn at its own width maps its columns one to one (steps of one from the
    // first to the last): an opaque one is then copied a row at a time. The steps of a
    // picture drawn at one scale are all the same or all one apart (a scale below one
    // steps by 0 or 1, above by 1 or more), so steps of one from end to end are steps of
    // one all along: the ends alone tell.
    const int first = column(x0), last = column(x1 - 1);
    const bool contiguous = last - first == count - 1 && first >= sx0 && last <= sx1;
    if (!contiguous) {
        columnMap_.resize(static_cast<std::size_t>(count));
        for (int x = x0; x < x1; ++x) columnMap_[static_cast<std::size_t>(x - x0)] = std::clamp(column(x), sx0, sx1);
    }
    const std::uint32_t tr = tint.r, tg = tint.g, tb = tint.b, am = alpha;
    // Pictures whose top bytes are left over are blended as if they were opaque.
    const std::uint32_t forced = src.alphaUnused ? 0xFF000000u : 0;
    // Pictures of one or three bytes a pixel; only an opaque one drawn plainly lands as it is.
    const std::uint8_t* bytes = src.packed ? src.packed : src.coverage;
    const bool direct = plain && src.packed;
    if (bytes && !direct) gathered_.resize(static_cast<std::size_t>(count));
    for (int y = y0; y < y1; ++y) {
        int v = std::clamp(static_cast<int>(std::floor(sr.y + (y - oy + 0.5 - destTop) * ky)), sy0, sy1);
        std::uint32_t* drow = pixels_ + static_cast<std::size_t>(y) * width_;
        if (bytes) {
            // Spread into words where they land, or beside them to be blended as a picture
            // in words is.
            const std::uint8_t* row = bytes + static_cast<std::size_t>(v) * src.pitch;
            std::uint32_t* out = direct ? drow + x0 : gathered_.data();
            const int* map = columnMap_.data();
            if (src.packed && contiguous)
                unpackRow(row + 3 * static_cast<std::size_t>(first), out, count);
            else if (src.packed)
                for (int i = 0; i < count; ++i) out[i] = unpack(row + 3 * static_cast<std::size_t>(map[i]));
            else if (contiguous)
                for (int i = 0; i < count; ++i) out[i] = whiteOf(row[first + i]);
            else
                for (int i = 0; i < count; ++i) out[i] = whiteOf(row[map[i]]);
            if (!direct) blendRow(out, drow + x0, count, plain, tr, tg, tb, am);
            continue;
        }
        const std::uint32_t* srow = src.pixels + static_cast<std::size_t>(v) * src.pitch;
        if (!contiguous) {
            const int* map = columnMap_.data();
            if (plain && (forced || src.opaque))
                for (int i = 0; i < count; ++i) drow[x0 + i] = srow[map[i]] | forced;
            else
                blendMappedRow(srow, map, drow + x0, count, forced, plain, tr, tg, tb, am);
            continue;
        }
        const std::uint32_t* from = srow + first;
        if (plain && forced) {
            copyOpaque(from, drow + x0, count);
            continue;
        }
        if (plain && src.opaque) {
            std::copy_n(from, count, drow + x0);
            continue;
        }
        if (forced) {
            gathered_.resize(static_cast<std::size_t>(count));
            copyOpaque(from, gathered_.data(), count);
            from = gathered_.data();
        }
        blendRow(from, drow + x0, count, plain, tr, tg, tb, am);
    }
}

} // namespace engine::sdl
