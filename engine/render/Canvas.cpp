#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/render/CanvasSpans.h"

namespace eng {

namespace {

inline uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// round(v / 255) for v up to 255 · 255 + 255, without a division.
inline uint32_t div255(uint32_t v) {
    return (v * 257 + 32896) >> 16;
}

inline uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return Image::pixelWord(Color4B(r, g, b, a));
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The first whole i whose pixel centre i + 0.5 is at or past v, by the same float comparison
// the per-pixel tests make, clamped to [lo, hi].
int firstCentreFrom(float v, int lo, int hi) {
    double guess = std::ceil(double(v) - 0.5);
    if (!(guess > lo)) return lo;  // also NaN
    if (guess > hi) return hi;
    int i = static_cast<int>(guess);
    while (i < hi && float(i) + 0.5f < v) ++i;
    while (i > lo && float(i - 1) + 0.5f >= v) --i;
    return i;
}

// A source colour with its alpha (0..255) blended into an RGBA destination pixel, in 8-bit
// integers: straight-alpha "over", or additive (the destination factor one).
inline void blendInto(unsigned char* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a, BlendMode blend) {
    if (p[3] == 255) {  // an opaque destination (the usual screen): no division
        if (blend == BlendMode::Additive) {
            p[0] = static_cast<uint8_t>(std::min<uint32_t>(255, p[0] + div255(r * a)));
            p[1] = static_cast<uint8_t>(std::min<uint32_t>(255, p[1] + div255(g * a)));
            p[2] = static_cast<uint8_t>(std::min<uint32_t>(255, p[2] + div255(b * a)));
        } else {
            uint32_t keep = 255 - a;
            p[0] = static_cast<uint8_t>(div255(r * a + p[0] * keep));
            p[1] = static_cast<uint8_t>(div255(g * a + p[1] * keep));
            p[2] = static_cast<uint8_t>(div255(b * a + p[2] * keep));
        }
        return;
    }
    uint32_t da = p[3];
    if (da == 0) {  // nothing below: the source as it is, even when too faint to show
        p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = uint8_t(a);
        return;
    }
    if (blend == BlendMode::Additive) {
        uint32_t outA = std::min<uint32_t>(255, da + a);
        auto mix = [&](uint32_t d, uint32_t s) {
            return static_cast<uint8_t>(std::min<uint32_t>(255, (d * da + s * a + outA / 2) / outA));
        };
        p[0] = mix(p[0], r), p[1] = mix(p[1], g), p[2] = mix(p[2], b);
        p[3] = static_cast<uint8_t>(outA);
        return;
    }
    // Weights in 255ths of 255ths: the source's a · 255, the destination's da · (255 − a).
    uint32_t ws = a * 255, wd = da * (255 - a), total = ws + wd;
    auto mix = [&](uint32_t d, uint32_t s) { return static_cast<uint8_t>((s * ws + d * wd + total / 2) / total); };
    p[0] = mix(p[0], r), p[1] = mix(p[1], g), p[2] = mix(p[2], b);
    p[3] = static_cast<uint8_t>(div255(total));
}

// "Over" onto an opaque pixel, two channels at a time in 16-bit lanes (the same rounding as
// blendInto); the result stays opaque.
inline uint32_t overOpaque(uint32_t source, uint32_t alpha, uint32_t below) {
    constexpr uint32_t kLanes = 0x00FF00FF;
    const uint32_t keep = 255 - alpha;
    source |= pack(0, 0, 0, 255);
    auto lanes = [&](uint32_t s, uint32_t d) {
        uint32_t v = (s & kLanes) * alpha + (d & kLanes) * keep + 0x00800080;
        return ((v + ((v >> 8) & kLanes)) >> 8) & kLanes;
    };
    return lanes(source, below) | (lanes(source >> 8, below >> 8) << 8);
}

// `count` pixels copied in pieces of at most 2 KB: above a few KB glibc's memcpy switches to
// `rep movsb`, which copied a picture's rows at a seventh of the speed of its vector loop on the
// development machine (a full-screen background took 1.4 ms, not 0.5).
inline void copyPixels(unsigned char* out, const void* in, int count) {
    const auto* from = static_cast<const unsigned char*>(in);
    for (int at = 0; at < count; at += 512) {
        std::memcpy(out + at * 4, from + at * 4, static_cast<size_t>(std::min(512, count - at)) * 4);
    }
}

// How many pixels from `pixels` on, up to `count`, are opaque: four at a time while they are.
inline int opaqueRun(const unsigned char* pixels, int count) {
    const uint64_t opaque = uint64_t(pack(0, 0, 0, 255)) * 0x100000001u;  // in both words
    int n = 0;
    for (uint64_t a, b; n + 4 <= count; n += 4) {
        std::memcpy(&a, pixels + n * 4, 8);
        std::memcpy(&b, pixels + n * 4 + 8, 8);
        if ((a & b & opaque) != opaque) break;
    }
    while (n < count && pixels[n * 4 + 3] == 255) ++n;
    return n;
}

// Likewise the see-through ones (a label's bitmap is mostly these).
inline int clearRun(const unsigned char* pixels, int count) {
    const uint64_t opaque = uint64_t(pack(0, 0, 0, 255)) * 0x100000001u;
    int n = 0;
    for (uint64_t a, b; n + 4 <= count; n += 4) {
        std::memcpy(&a, pixels + n * 4, 8);
        std::memcpy(&b, pixels + n * 4 + 8, 8);
        if (((a | b) & opaque) != 0) break;
    }
    while (n < count && pixels[n * 4 + 3] == 0) ++n;
    return n;
}

// A quad's pixels in its local space, as the per-pixel tests take them: the pixel's centre
// through the inverse transform, covered when inside the local rectangle.
struct QuadMap {
    AffineTransform back;
    float minX, minY, maxX, maxY;
    int canvasWidth, canvasHeight;

    // `width` × `height`: the canvas, which bounds the pixel centres that are asked about.
    QuadMap(const AffineTransform& toCanvas, const Rect& local, int width, int height)
        : back(toCanvas.inverse()),
          minX(local.getMinX()),
          minY(local.getMinY()),
          maxX(local.getMaxX()),
          maxY(local.getMaxY()),
          canvasWidth(width),
          canvasHeight(height),
          alongX_(back.a, back.c, back.tx, minX, maxX, width, height),
          alongY_(back.b, back.d, back.ty, minY, maxY, width, height) {}
    Vec2 at(int x, int row) const { return back.apply(Vec2(x + 0.5f, row + 0.5f)); }
    bool covers(const Vec2& p) const { return !(p.x < minX || p.x >= maxX || p.y < minY || p.y >= maxY); }
    bool covers(int x, int row) const { return covers(at(x, row)); }

    // The covered pixels of `row` within [lo, hi): solved along the row; where an end comes
    // closer to a pixel than the per-pixel arithmetic can be trusted, settled by the per-pixel
    // test itself. Empty: begin >= end.
    void span(int row, int lo, int hi, int& begin, int& end) {
        if (upright_ && known_ && lo == knownLo_ && hi == knownHi_) {
            // Upright: every covered row covers the same pixels; this one is in or out whole.
            bool unsure;
            bool in = alongY_.inside(row + 0.5, unsure);
            if (unsure) in = covers(knownBegin_, row);
            begin = knownBegin_;
            end = in ? knownEnd_ : knownBegin_;
            return;
        }
        solve(row, lo, hi, begin, end);
        if (upright_ && begin < end) {
            known_ = true, knownLo_ = lo, knownHi_ = hi, knownBegin_ = begin, knownEnd_ = end;
        }
    }

private:
    void solve(int row, int lo, int hi, int& begin, int& end) const {
        double cy = row + 0.5, first = -HUGE_VAL, last = HUGE_VAL;  // the solution in pixel indices
        bool unsure = false;
        alongX_.limit(cy, first, last, unsure);
        alongY_.limit(cy, first, last, unsure);
        double slack = std::max(alongX_.slack, alongY_.slack);
        begin = edge(first, lo, hi, slack, unsure);
        end = edge(last, lo, hi, slack, unsure);
        if (!unsure) return;
        if (begin >= end) {
            begin = end = std::clamp(begin, lo, hi);
            if (begin < hi && covers(begin, row)) {
                ++end;
            } else if (begin > lo && covers(begin - 1, row)) {
                --begin;
            } else {
                return;
            }
        }
        while (begin < end && !covers(begin, row)) ++begin;
        while (begin > lo && covers(begin - 1, row)) --begin;
        while (end > begin && !covers(end - 1, row)) --end;
        while (end < hi && covers(end, row)) ++end;
    }

    // One local coordinate along a row: low <= step · (x + 0.5) + perRow · cy + offset < high.
    struct Axis {
        bool flat;
        double perRow, offset, low, high;  // flat: the coordinate's own terms; else x's bounds at cy = 0
        double slack;  // how far the float arithmetic may be off: pixels, or (flat) local units
        Axis(float step, float rowStep, float origin, float lowEdge, float highEdge, int width, int height)
            : flat(step == 0), perRow(rowStep), offset(origin), low(lowEdge), high(highEdge) {
            // A few roundings of terms no larger than these, with room to spare.
            double terms = std::abs(double(step)) * width + std::abs(double(rowStep)) * height +
                           std::abs(double(origin)) + std::abs(double(lowEdge)) + std::abs(double(highEdge));
            slack = std::ldexp(terms, -20) + 1e-9;
            if (flat) return;
            slack /= std::abs(double(step));
            low = (lowEdge - double(origin)) / step - 0.5, high = (highEdge - double(origin)) / step - 0.5;
            if (step < 0) std::swap(low, high);
            perRow = -double(rowStep) / step;
        }
        void limit(double cy, double& first, double& last, bool& unsure) const {
            if (flat) {
                bool near;
                if (!inside(cy, near)) first = HUGE_VAL;
                unsure = unsure || near;
                return;
            }
            first = std::max(first, low + perRow * cy);
            last = std::min(last, high + perRow * cy);
        }
        // A flat coordinate's row: inside or not; unsure near an edge.
        bool inside(double cy, bool& unsure) const {
            double v = perRow * cy + offset;
            unsure = !(std::abs(v - low) > slack && std::abs(v - high) > slack);
            return v >= low && v < high;
        }
    };
    // The first pixel at or past v within [lo, hi]; unsure when a pixel is within `slack` of v.
    static int edge(double v, int lo, int hi, double slack, bool& unsure) {
        if (!(v > lo)) {  // also NaN
            if (!(v <= lo - slack)) unsure = true;
            return lo;
        }
        if (v >= hi) {
            if (v < hi + slack) unsure = true;
            return hi;
        }
        auto whole = static_cast<int>(v);
        int next = whole < v ? whole + 1 : whole;
        if (next - v < slack || v - (next - 1) < slack) unsure = true;
        return next;
    }

    Axis alongX_, alongY_;
    // An upright quad (no turn or shear): the covered pixels of its rows, once known.
    bool upright_ = back.b == 0 && back.c == 0, known_ = false;
    int knownLo_ = 0, knownHi_ = 0, knownBegin_ = 0, knownEnd_ = 0;
};

// Where a local point samples a region of an image: the texel whose square holds it.
struct TexelMap {
    float minX, maxY, perWidth, perHeight;
    Rect source;
    bool rotated, flipX, flipY;

    template <typename T>
    void coordinates(T px, T py, T& sx, T& sy) const {
        T u = (px - minX) * perWidth;    // 0 at the left
        T t = (maxY - py) * perHeight;  // 0 at the top
        if (flipX) u = 1 - u;
        if (flipY) t = 1 - t;
        if (rotated) {
            sx = source.getMinX() + (1 - t) * source.size.height;
            sy = source.getMinY() + u * source.size.width;
        } else {
            sx = source.getMinX() + u * source.size.width;
            sy = source.getMinY() + t * source.size.height;
        }
    }
    void texel(const Vec2& p, int& ix, int& iy) const {
        float sx, sy;
        coordinates(p.x, p.y, sx, sy);
        ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
    }
};

struct Texel {
    int x, y;
};

// Texture coordinates along a row in 32.32 fixed point, stepped per pixel. Where a coordinate
// comes closer to a texel edge than the per-pixel float arithmetic can be trusted (1/256 of a
// texel, more for far-reaching transforms) the pixel is mapped the per-pixel way (`exact`), so
// neither that arithmetic nor rounding in the steps picks a neighbouring texel.
class TexelWalk {
public:
    TexelWalk(const QuadMap& quad, const TexelMap& texels) : quad_(quad), texels_(texels) {
        double x1, y1, x2, y2;
        along(0, 0, originX_, originY_);
        along(1, 0, x1, y1);
        along(0, 1, x2, y2);
        perX_ = x1 - originX_, perY_ = y1 - originY_;
        rowX_ = x2 - originX_, rowY_ = y2 - originY_;
        rowFixed = y1 == originY_;
        columnFixed = x2 == originX_;
        // A few roundings of the local point's terms, in texels, with room to spare.
        const AffineTransform& b = quad.back;
        double local = (std::abs(b.a) + std::abs(b.b)) * quad.canvasWidth +
                       (std::abs(b.c) + std::abs(b.d)) * quad.canvasHeight +
                       std::abs(b.tx) + std::abs(b.ty) + std::abs(quad.minX) + std::abs(quad.maxY);
        double perLocal = std::max(std::abs(texels.perWidth) * texels.source.size.width,
                                   std::abs(texels.perHeight) * texels.source.size.height);
        double reach = local * std::max(1.0, perLocal) + std::abs(texels.source.getMaxX()) +
                       std::abs(texels.source.getMaxY());
        double near = std::clamp(std::ldexp(reach, -20), 1.0 / 256, 0.25);
        // An unscaled or integer-scaled image steps by a whole number of texels, but the float
        // reciprocal of its size misses it by a rounding (1136 · (1 / 1136.0f) is 0.99999998), so
        // the whole-texel loops would never be taken. A step within a sixteenth of a texel of a
        // whole number over the canvas is made whole; what it drifts from the true one is
        // added to what counts as near an edge, so the walk still picks the per-pixel texels.
        for (double* step : {&perX_, &perY_}) {
            const double whole = std::round(*step), drift = std::abs(*step - whole) * quad.canvasWidth;
            if (whole != 0 && drift < 1.0 / 16 && near + drift <= 0.25) *step = whole, near += drift;
        }
        stepX = toFixed(perX_), stepY = toFixed(perY_);
        near_ = static_cast<uint32_t>(near * 4294967296.0);
    }
    // Pixel `x` of `row`, fixed point.
    void start(int x, int row, int64_t& fx, int64_t& fy) const {
        fx = toFixed(originX_ + x * perX_ + row * rowX_);
        fy = toFixed(originY_ + x * perY_ + row * rowY_);
    }
    bool nearEdge(int64_t v) const { return static_cast<uint32_t>(v) + near_ < 2 * near_; }
    Texel at(int x, int row, int64_t fx, int64_t fy) const {
        if (nearEdge(fx) || nearEdge(fy)) return exact(x, row);
        return {static_cast<int>(fx >> 32), static_cast<int>(fy >> 32)};
    }
    Texel exact(int x, int row) const {
        Texel t;
        texels_.texel(quad_.at(x, row), t.x, t.y);
        return t;
    }

    int64_t stepX, stepY;
    // The texel row is the same along a canvas row: the local coordinate it comes from does
    // not change with x, in the per-pixel arithmetic too.
    bool rowFixed;
    // Likewise the texel column down a canvas column.
    bool columnFixed;

private:
    static int64_t toFixed(double v) {  // rounded to the nearest
        double scaled = v * 4294967296.0 + 0.5;
        auto whole = static_cast<int64_t>(scaled);
        return whole - (whole > scaled);
    }
    void along(int x, int row, double& sx, double& sy) const {
        const AffineTransform& b = quad_.back;
        double cx = x + 0.5, cy = row + 0.5;
        texels_.coordinates(b.a * cx + b.c * cy + b.tx, b.b * cx + b.d * cy + b.ty, sx, sy);
    }

    const QuadMap& quad_;
    const TexelMap& texels_;
    double originX_, originY_, perX_, perY_, rowX_, rowY_;  // at pixel (0, 0), per pixel and per row
    uint32_t near_;  // how close to a texel edge counts as near, in 2^-32 texels
};

// A tint as four tables, one per channel: each byte times the tint's byte, rounded, already
// in its place in a pixel's word.
struct TintTable {
    uint32_t channel[4][256];
    uint32_t opaque;  // the alpha byte's place, all ones
    explicit TintTable(const uint32_t tint[4]) : opaque(pack(0, 0, 0, 255)) {
        for (uint32_t v = 0; v < 256; ++v) {
            channel[0][v] = pack(uint8_t(div255(v * tint[0])), 0, 0, 0);
            channel[1][v] = pack(0, uint8_t(div255(v * tint[1])), 0, 0);
            channel[2][v] = pack(0, 0, uint8_t(div255(v * tint[2])), 0);
            channel[3][v] = pack(0, 0, 0, uint8_t(div255(v * tint[3])));
        }
    }
    uint32_t apply(const uint8_t c[4]) const {
        return channel[0][c[0]] | channel[1][c[1]] | channel[2][c[2]] | channel[3][c[3]];
    }
};

// One texel put on one pixel: tinted, then written over it or blended.
template <bool Tinted, BlendMode Mode>
inline void shade(unsigned char* p, const unsigned char* texel, const TintTable* tint) {
    uint8_t c[4];
    std::memcpy(c, texel, 4);
    if (Tinted) {
        if (c[3] == 0) return;  // a see-through texel; one the tint fades out still counts
        uint32_t word = tint->apply(c);
        if (Mode == BlendMode::Normal && (word & tint->opaque) == tint->opaque) {
            std::memcpy(p, &word, 4);
            return;
        }
        std::memcpy(c, &word, 4);
    } else if (Mode == BlendMode::Normal && c[3] == 255) {  // opaque: covers what is below
        std::memcpy(p, c, 4);
        return;
    } else if (c[3] == 0) {
        return;
    }
    uint32_t below;
    std::memcpy(&below, p, 4);
    const uint32_t opaque = pack(0, 0, 0, 255);
    if (Mode == BlendMode::Normal && (below & opaque) == opaque) {
        uint32_t word;
        std::memcpy(&word, c, 4);
        word = overOpaque(word, c[3], below);
        std::memcpy(p, &word, 4);
        return;
    }
    uint8_t d[4];
    std::memcpy(d, p, 4);
    blendInto(d, c[0], c[1], c[2], c[3], Mode);
    std::memcpy(p, d, 4);
}

// How the texels of a row are walked. Any: both coordinates step. Row: one texel row (an
// upright quad whose row is clear of a texel edge), x steps. Whole: the same, x steps by whole
// texels and stays clear of their edges (an unscaled upright quad). Columns: one texel row, the
// texel columns looked up (an upright quad, its columns found once for all its rows).
enum class Walk { Any, Row, Whole, Columns };

// One span of an image over a target without a mask. Everything the loop reads is local, so
// its byte stores alias nothing.
template <bool Tinted, BlendMode Mode, Walk How>
void imageSpan(unsigned char* target, int begin, int end, int row, const TexelWalk& walk, const Image& image,
               const TintTable* tint, int64_t fx, int64_t fy, const int32_t* columns) {
    const unsigned char* pixels = image.getData();
    const uint32_t width = static_cast<uint32_t>(image.getWidth()), height = static_cast<uint32_t>(image.getHeight());
    const size_t stride = static_cast<size_t>(width) * 4;
    const unsigned char* line = How != Walk::Any ? pixels + static_cast<size_t>(fy >> 32) * stride : nullptr;
    if (How == Walk::Whole && !Tinted && Mode == BlendMode::Normal && walk.stepX >> 32 == 1) {
        // Texels in order, one per pixel: opaque runs are copied whole.
        int64_t first = fx >> 32;
        int from = static_cast<int>(std::max<int64_t>(begin, begin - first));
        int to = static_cast<int>(std::min<int64_t>(end, begin + int64_t(width) - first));
        if (from >= to) return;
        const unsigned char* source = line + (first + (from - begin)) * 4;  // the texel of pixel `from`
        unsigned char* out = target + from * 4;
        for (int x = 0, count = to - from; x < count;) {
            int run = x + opaqueRun(source + x * 4, count - x);
            if (run > x) copyPixels(out + x * 4, source + x * 4, run - x);
            int clear = run + clearRun(source + run * 4, count - run);  // leave their pixels alone
            if (clear > run) {
                x = clear;
                continue;
            }
            if (run < count) shade<false, Mode>(out + run * 4, source + run * 4, tint);
            x = run + 1;
        }
        return;
    }
    if (How == Walk::Columns) {
        for (int x = begin; x < end; ++x) {
            auto ix = static_cast<uint32_t>(columns[x]);
            if (ix < width) shade<Tinted, Mode>(target + x * 4, line + ix * 4, tint);
        }
        return;
    }
    if (How == Walk::Whole) {
        const int64_t step = walk.stepX >> 32;
        int64_t ix = fx >> 32;
        for (int x = begin; x < end; ++x, ix += step) {
            if (static_cast<uint64_t>(ix) < width) shade<Tinted, Mode>(target + x * 4, line + ix * 4, tint);
        }
        return;
    }
    const int64_t stepX = walk.stepX, stepY = walk.stepY;
    for (int x = begin; x < end; ++x, fx += stepX, fy += How == Walk::Any ? stepY : 0) {
        const unsigned char* texel;
        if (walk.nearEdge(fx) || (How == Walk::Any && walk.nearEdge(fy))) {
            Texel t = walk.exact(x, row);
            if (static_cast<uint32_t>(t.x) >= width || static_cast<uint32_t>(t.y) >= height) continue;
            texel = pixels + t.y * stride + t.x * 4;
        } else if (How == Walk::Row) {
            auto ix = static_cast<uint32_t>(fx >> 32);
            if (ix >= width) continue;
            texel = line + ix * 4;
        } else {
            auto ix = static_cast<uint32_t>(fx >> 32), iy = static_cast<uint32_t>(fy >> 32);
            if (ix >= width || iy >= height) continue;
            texel = pixels + iy * stride + ix * 4;
        }
        shade<Tinted, Mode>(target + x * 4, texel, tint);
    }
}

// The texels of a span in order, one word a pixel, as imageSpan walks them; 0 (see-through)
// where a pixel maps outside the image.
template <Walk How>
void gatherSpan(uint32_t* out, int begin, int end, int row, const TexelWalk& walk, const Image& image, int64_t fx,
                int64_t fy, const int32_t* columns) {
    const unsigned char* pixels = image.getData();
    const uint32_t width = static_cast<uint32_t>(image.getWidth()), height = static_cast<uint32_t>(image.getHeight());
    const size_t stride = static_cast<size_t>(width) * 4;
    const unsigned char* line = How != Walk::Any ? pixels + static_cast<size_t>(fy >> 32) * stride : nullptr;
    auto put = [&](int x, const unsigned char* texel) { std::memcpy(out + (x - begin), texel, 4); };
    if (How == Walk::Columns) {
        for (int x = begin; x < end; ++x) {
            auto ix = static_cast<uint32_t>(columns[x]);
            if (ix < width) put(x, line + ix * 4); else out[x - begin] = 0;
        }
        return;
    }
    if (How == Walk::Whole) {
        const int64_t step = walk.stepX >> 32;
        int64_t ix = fx >> 32;
        if (step == 1 && ix >= 0 && ix + (end - begin) <= int64_t(width)) {
            copyPixels(reinterpret_cast<unsigned char*>(out), line + ix * 4, end - begin);
            return;
        }
        for (int x = begin; x < end; ++x, ix += step) {
            if (static_cast<uint64_t>(ix) < width) put(x, line + ix * 4); else out[x - begin] = 0;
        }
        return;
    }
    const int64_t stepX = walk.stepX, stepY = walk.stepY;
    for (int x = begin; x < end; ++x, fx += stepX, fy += How == Walk::Any ? stepY : 0) {
        out[x - begin] = 0;
        if (walk.nearEdge(fx) || (How == Walk::Any && walk.nearEdge(fy))) {
            Texel t = walk.exact(x, row);
            if (static_cast<uint32_t>(t.x) < width && static_cast<uint32_t>(t.y) < height) {
                put(x, pixels + t.y * stride + t.x * 4);
            }
        } else if (How == Walk::Row) {
            auto ix = static_cast<uint32_t>(fx >> 32);
            if (ix < width) put(x, line + ix * 4);
        } else {
            auto ix = static_cast<uint32_t>(fx >> 32), iy = static_cast<uint32_t>(fy >> 32);
            if (ix < width && iy < height) put(x, pixels + iy * stride + ix * 4);
        }
    }
}

// Every byte times its channel's tint byte, rounded as div255 does, sixteen bytes (four
// pixels) a step in 16-bit arithmetic, which compilers turn into vector multiplies. `count`
// pixels, rounded up to four: both buffers have room for it.
void tintWords(uint32_t* out, const uint32_t* in, size_t count, const uint8_t (&tint)[16]) {
    auto* __restrict o = reinterpret_cast<unsigned char*>(out);
    const auto* __restrict s = reinterpret_cast<const unsigned char*>(in);
    uint8_t t[16];
    std::memcpy(t, tint, 16);
    for (size_t i = 0, bytes = (count + 3) / 4 * 16; i < bytes; i += 16) {
        for (size_t j = 0; j < 16; ++j) {
            auto v = static_cast<uint16_t>(s[i + j] * t[j] + 128);
            o[i + j] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
        }
    }
}

inline uint32_t alphaOf(uint32_t word) {
    uint8_t c[4];
    std::memcpy(c, &word, 4);
    return c[3];
}

// Whether every pixel of a span is opaque, the screen's usual state.
bool allOpaque(const unsigned char* pixels, int count) {
    unsigned char alpha = 255;
    for (int x = 0; x < count; ++x) alpha &= pixels[x * 4 + 3];
    return alpha == 255;
}

// Words put "over" an opaque span, every pixel blended as overOpaque blends it (an opaque word
// gives itself, a see-through one leaves the pixel), without a branch a pixel. (Compilers'
// vectors of this, bytes widened to 16 bits, ran a few times slower than the two-lane words.)
void overOpaqueSpan(unsigned char* target, const uint32_t* words, int count) {
    for (int x = 0; x < count; ++x) {
        uint32_t below;
        std::memcpy(&below, target + x * 4, 4);
        below = overOpaque(words[x], alphaOf(words[x]), below);
        std::memcpy(target + x * 4, &below, 4);
    }
}

// Tinted texel words put on a span "over", as shade<true, Normal> puts them: opaque runs
// copied whole, the rest blended. `texels`: the words before the tint, whose see-through
// ones leave a pixel that is not opaque alone.
// `translucent`: no word is opaque (a faded tint), so an opaque span blends them all at once.
void shadeOver(unsigned char* target, const uint32_t* words, const uint32_t* texels, int count, bool translucent) {
    if (translucent && allOpaque(target, count)) {
        overOpaqueSpan(target, words, count);
        return;
    }
    const uint32_t opaque = pack(0, 0, 0, 255);
    const auto* bytes = reinterpret_cast<const unsigned char*>(words);
    for (int x = 0; x < count;) {
        int run = x + opaqueRun(bytes + x * 4, count - x);
        if (run > x) copyPixels(target + x * 4, words + x, run - x);
        int clear = run + clearRun(reinterpret_cast<const unsigned char*>(texels + run), count - run);
        if (clear > run) {  // see-through texels, which leave their pixels alone
            x = clear;
            continue;
        }
        if (run < count) {
            unsigned char* p = target + run * 4;
            uint32_t word = words[run], below;
            std::memcpy(&below, p, 4);
            if ((below & opaque) == opaque) {  // a see-through word leaves it as it is
                below = overOpaque(word, alphaOf(word), below);
                std::memcpy(p, &below, 4);
            } else if (alphaOf(texels[run]) != 0) {
                uint8_t c[4];
                std::memcpy(c, &word, 4);
                blendInto(p, c[0], c[1], c[2], c[3], BlendMode::Normal);
            }
        }
        x = run + 1;
    }
}

}  // namespace

namespace spans {

void columnsOver(unsigned char* target, int begin, int end, const unsigned char* line, uint32_t width,
                 const int32_t* columns, uint32_t* row) {
    const int count = end - begin;
    if (count <= 0) return;
    for (int x = 0; x < count; ++x) {  // a texel per pixel, see-through outside the image
        const auto ix = static_cast<uint32_t>(columns[begin + x]);
        uint32_t word = 0;
        if (ix < width) std::memcpy(&word, line + static_cast<size_t>(ix) * 4, 4);
        row[x] = word;
    }
    shadeOver(target + static_cast<size_t>(begin) * 4, row, row, count, false);
}

void columnsOverReference(unsigned char* target, int begin, int end, const unsigned char* line, uint32_t width,
                          const int32_t* columns) {
    for (int x = begin; x < end; ++x) {
        auto ix = static_cast<uint32_t>(columns[x]);
        if (ix < width) shade<false, BlendMode::Normal>(target + x * 4, line + ix * 4, nullptr);
    }
}

}  // namespace spans

namespace {

// Where a tinted span drawn "over" gathers its texels and tints them, and the tint four
// times over (one byte a channel, four pixels).
struct TintedSpan {
    uint8_t tint[16];
    uint32_t* texels;
    uint32_t* tinted;
};

template <Walk How>
void imageSpanTinted(unsigned char* target, int begin, int end, int row, const TexelWalk& walk, const Image& image,
                     const TintTable* tint, BlendMode blend, int64_t fx, int64_t fy, const int32_t* columns,
                     const TintedSpan* over, uint32_t* gathered) {
    using B = BlendMode;
    if (How == Walk::Columns && !tint && !over && blend == B::Normal) {
        const size_t stride = static_cast<size_t>(image.getWidth()) * 4;
        spans::columnsOver(target, begin, end, image.getData() + static_cast<size_t>(fy >> 32) * stride,
                           static_cast<uint32_t>(image.getWidth()), columns, gathered);
        return;
    }
    if (over && blend == B::Normal) {
        const int count = end - begin;
        gatherSpan<How>(over->texels, begin, end, row, walk, image, fx, fy, columns);
        tintWords(over->tinted, over->texels, static_cast<size_t>(count), over->tint);
        shadeOver(target + begin * 4, over->tinted, over->texels, count, over->tint[3] != 255);
        return;
    }
    if (blend == B::Additive) {
        tint ? imageSpan<true, B::Additive, How>(target, begin, end, row, walk, image, tint, fx, fy, columns)
             : imageSpan<false, B::Additive, How>(target, begin, end, row, walk, image, tint, fx, fy, columns);
    } else {
        tint ? imageSpan<true, B::Normal, How>(target, begin, end, row, walk, image, tint, fx, fy, columns)
             : imageSpan<false, B::Normal, How>(target, begin, end, row, walk, image, tint, fx, fy, columns);
    }
}

// The span of one row without a mask, with the loop that fits it. `tint`: null for white;
// `columns`: null, or the texel column of every canvas column of the quad.
void drawImageRow(unsigned char* target, int begin, int end, int row, const TexelWalk& walk, const Image& image,
                  const TintTable* tint, BlendMode blend, const int32_t* columns, const TintedSpan* over,
                  uint32_t* gathered) {
    int64_t fx, fy;
    walk.start(begin, row, fx, fy);
    if (!walk.rowFixed) {
        imageSpanTinted<Walk::Any>(target, begin, end, row, walk, image, tint, blend, fx, fy, columns, over, gathered);
        return;
    }
    int64_t line = walk.nearEdge(fy) ? walk.exact(begin, row).y : fy >> 32;
    if (line < 0 || line >= image.getHeight()) return;  // a row outside the image
    fy = line * (int64_t(1) << 32);
    if (static_cast<uint32_t>(walk.stepX) == 0 && !walk.nearEdge(fx)) {
        imageSpanTinted<Walk::Whole>(target, begin, end, row, walk, image, tint, blend, fx, fy, columns, over,
                                   gathered);
    } else if (columns) {
        imageSpanTinted<Walk::Columns>(target, begin, end, row, walk, image, tint, blend, fx, fy, columns, over,
                                   gathered);
    } else {
        imageSpanTinted<Walk::Row>(target, begin, end, row, walk, image, tint, blend, fx, fy, columns, over, gathered);
    }
}

}  // namespace

Canvas::Canvas(Image* target) : target_(target) {
    target_->retain();
}

Canvas::Canvas(Image* target, const Color4B& background)
    : target_(target), unpainted_(true), background_(Image::pixelWord(background)) {
    target_->retain();
}

Canvas::~Canvas() {
    paintBackground();
    target_->release();
}

void Canvas::clear(const Color4B& color) {
    unpainted_ = false;
    target_->fill(color);
}

void Canvas::paintBackground() {
    if (!unpainted_) return;
    unpainted_ = false;
    Image::fillPixels(target_->getData(), target_->getDataLen() / 4, background_);
}

Canvas::Bounds Canvas::boundsOf(const AffineTransform& toCanvas, const Rect& local) const {
    Rect box = toCanvas.apply(local);
    Bounds b;
    b.x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    b.y0 = std::max(0, static_cast<int>(std::floor(box.getMinY())));
    b.x1 = std::min(getWidth(), static_cast<int>(std::ceil(box.getMaxX())) + 1);
    b.y1 = std::min(getHeight(), static_cast<int>(std::ceil(box.getMaxY())) + 1);
    if (!scissors_.empty()) {  // the pixels whose centres are inside the scissor
        const Rect& s = scissors_.back();
        b.x0 = std::max(b.x0, firstCentreFrom(s.getMinX(), 0, getWidth()));
        b.x1 = std::min(b.x1, firstCentreFrom(s.getMaxX(), 0, getWidth()));
        b.y0 = std::max(b.y0, firstCentreFrom(s.getMinY(), 0, getHeight()));
        b.y1 = std::min(b.y1, firstCentreFrom(s.getMaxY(), 0, getHeight()));
    }
    return b;
}

bool Canvas::allowed(int x, int row) const {
    Vec2 centre(x + 0.5f, row + 0.5f);
    if (!scissors_.empty()) {
        const Rect& s = scissors_.back();
        if (centre.x < s.getMinX() || centre.x >= s.getMaxX() || centre.y < s.getMinY() ||
            centre.y >= s.getMaxY()) {
            return false;
        }
    }
    return !maskRow(row) || maskRow(row)[x];
}

const uint8_t* Canvas::maskRow(int row) const {
    return masks_.empty() ? nullptr : masks_.back().data() + static_cast<size_t>(row) * getWidth();
}

unsigned char* Canvas::targetRow(int row) {
    return target_->row(getHeight() - 1 - row);
}

void Canvas::plot(int x, int row, const Color4F& c, BlendMode blend) {
    if (writingStencil_) {
        mark(x, row, c.a);
        return;
    }
    if (c.a <= 0) return;
    blendInto(targetRow(row) + x * 4, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a), blend);
}

void Canvas::mark(int x, int row, float alpha) {
    bool marks = stencilThreshold_ >= 1 ? alpha > 0 : alpha > stencilThreshold_;
    if (marks) writing_[static_cast<size_t>(row) * getWidth() + x] = 1;
}

void Canvas::fillRect(const AffineTransform& toCanvas, const Rect& local, const Color4F& color,
                      BlendMode blend, const LocalMask& mask) {
    if (local.size.width <= 0 || local.size.height <= 0) return;
    if (!writingStencil_ && color.a <= 0) return;
    QuadMap quad(toCanvas, local, getWidth(), getHeight());
    Bounds b = boundsOf(toCanvas, local);
    const uint8_t r = toByte(color.r), g = toByte(color.g), bl = toByte(color.b), a = toByte(color.a);
    const bool solid = blend == BlendMode::Normal && color.a >= 1 && !mask && !writingStencil_;
    const uint32_t word = pack(r, g, bl, 255), opaque = pack(0, 0, 0, 255);
    if (unpainted_ && solid && masks_.empty()) {
        // The first drawing: each row is the background around the fill's span.
        const auto width = static_cast<size_t>(getWidth());
        for (int row = 0; row < getHeight(); ++row) {
            int begin = 0, end = 0;
            if (row >= b.y0 && row < b.y1) quad.span(row, b.x0, b.x1, begin, end);
            if (begin >= end) begin = end = 0;
            unsigned char* target = targetRow(row);
            Image::fillPixels(target, static_cast<size_t>(begin), background_);
            Image::fillPixels(target + begin * 4, static_cast<size_t>(end - begin), word);
            Image::fillPixels(target + end * 4, width - static_cast<size_t>(end), background_);
        }
        unpainted_ = false;
        return;
    }
    paintBackground();
    for (int row = b.y0; row < b.y1; ++row) {
        int begin, end;
        quad.span(row, b.x0, b.x1, begin, end);
        if (begin >= end) continue;
        const uint8_t* stencil = maskRow(row);
        unsigned char* target = targetRow(row);
        if (solid && !stencil) {
            Image::fillPixels(target + begin * 4, static_cast<size_t>(end - begin), word);
            continue;
        }
        for (int x = begin; x < end; ++x) {
            if (stencil && !stencil[x]) continue;
            if (mask && !mask(quad.at(x, row))) continue;
            if (writingStencil_) {
                mark(x, row, color.a);
            } else if (solid) {
                std::memcpy(target + x * 4, &word, 4);
            } else {
                uint32_t below;
                std::memcpy(&below, target + x * 4, 4);
                if (blend == BlendMode::Normal && (below & opaque) == opaque) {
                    below = overOpaque(word, a, below);
                    std::memcpy(target + x * 4, &below, 4);
                } else {
                    blendInto(target + x * 4, r, g, bl, a, blend);
                }
            }
        }
    }
}

void Canvas::drawImage(const AffineTransform& toCanvas, const Rect& local, const Image& image, const Rect& source,
                       bool rotated, const Color4F& tint, BlendMode blend, bool flipX, bool flipY,
                       const LocalMask& mask) {
    if (local.size.width <= 0 || local.size.height <= 0 || image.isEmpty()) return;
    paintBackground();
    QuadMap quad(toCanvas, local, getWidth(), getHeight());
    TexelMap texels{local.getMinX(), local.getMaxY(), 1.0f / local.size.width, 1.0f / local.size.height,
                    source, rotated, flipX, flipY};
    TexelWalk walk(quad, texels);
    Bounds b = boundsOf(toCanvas, local);
    const uint32_t tintBytes[4] = {toByte(tint.r), toByte(tint.g), toByte(tint.b), toByte(tint.a)};
    std::optional<TintTable> tintTable;
    std::optional<TintedSpan> over;
    const size_t room = static_cast<size_t>(getWidth()) + 4;  // a span's texels, rounded up to four pixels
    if (texels_.size() < room) texels_.resize(room), tinted_.resize(room);
    if (tintBytes[0] != 255 || tintBytes[1] != 255 || tintBytes[2] != 255 || tintBytes[3] != 255) {
        if (blend == BlendMode::Additive) {
            tintTable.emplace(tintBytes);
        } else {
            over.emplace();
            for (int i = 0; i < 16; ++i) over->tint[i] = static_cast<uint8_t>(tintBytes[i % 4]);
            over->texels = texels_.data(), over->tinted = tinted_.data();
        }
    }
    const float ta = tint.a / 255.0f;
    const int32_t* columns = nullptr;  // indexed by canvas x
    if (walk.rowFixed && walk.columnFixed && b.x0 < b.x1 && b.y0 < b.y1) {
        // The same texel column at every row: walked once, the per-pixel way near texel edges.
        columns_.resize(static_cast<size_t>(getWidth()));
        int64_t fx, fy;
        walk.start(b.x0, b.y0, fx, fy);
        for (int x = b.x0; x < b.x1; ++x, fx += walk.stepX) {
            int64_t ix = walk.nearEdge(fx) ? walk.exact(x, b.y0).x : fx >> 32;
            columns_[x] = static_cast<int32_t>(std::clamp<int64_t>(ix, -1, image.getWidth()));
        }
        columns = columns_.data();
    }
    for (int row = b.y0; row < b.y1; ++row) {
        int begin, end;
        quad.span(row, b.x0, b.x1, begin, end);
        if (begin >= end) continue;
        const uint8_t* stencil = maskRow(row);
        if (!mask && !writingStencil_ && !stencil) {
            drawImageRow(targetRow(row), begin, end, row, walk, image, tintTable ? &*tintTable : nullptr, blend, columns,
                         over ? &*over : nullptr, texels_.data());
            continue;
        }
        // Masked or marking a stencil: pixel by pixel.
        int64_t fx, fy;
        walk.start(begin, row, fx, fy);
        for (int x = begin; x < end; ++x, fx += walk.stepX, fy += walk.stepY) {
            if (stencil && !stencil[x]) continue;
            if (mask && !mask(quad.at(x, row))) continue;
            Texel t = walk.at(x, row, fx, fy);
            if (t.x < 0 || t.y < 0 || t.x >= image.getWidth() || t.y >= image.getHeight()) continue;
            const unsigned char* texel = image.row(t.y) + t.x * 4;
            if (texel[3] == 0) continue;
            if (writingStencil_) {
                mark(x, row, texel[3] * ta);
                continue;
            }
            blendInto(targetRow(row) + x * 4, div255(texel[0] * tintBytes[0]), div255(texel[1] * tintBytes[1]),
                      div255(texel[2] * tintBytes[2]), div255(texel[3] * tintBytes[3]), blend);
        }
    }
}

void Canvas::fillTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color, BlendMode blend) {
    float area = (b - a).cross(c - a);
    if (area == 0) return;
    paintBackground();
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(getWidth(), static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))) + 1);
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(getHeight(), static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))) + 1);
    for (int row = y0; row < y1; ++row) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p(x + 0.5f, row + 0.5f);
            float w0 = (b - a).cross(p - a) / area;
            float w1 = (c - b).cross(p - b) / area;
            float w2 = (a - c).cross(p - c) / area;
            if (w0 >= 0 && w1 >= 0 && w2 >= 0 && allowed(x, row)) plot(x, row, color, blend);
        }
    }
}

void Canvas::pushScissor(const Rect& canvasRect) {
    scissors_.push_back(scissors_.empty() ? canvasRect : intersect(scissors_.back(), canvasRect));
}

void Canvas::popScissor() {
    if (!scissors_.empty()) scissors_.pop_back();
}

void Canvas::beginStencil(float alphaThreshold) {
    writing_.assign(static_cast<size_t>(getWidth()) * getHeight(), 0);
    writingStencil_ = true;
    stencilThreshold_ = alphaThreshold;
}

void Canvas::endStencil(bool inverted) {
    writingStencil_ = false;
    if (inverted) {
        for (size_t i = 0; i < writing_.size(); ++i) {
            bool outer = masks_.empty() || masks_.back()[i];
            writing_[i] = outer && !writing_[i];
        }
    }
    masks_.push_back(std::move(writing_));
    writing_.clear();
}

void Canvas::popStencil() {
    if (!masks_.empty()) masks_.pop_back();
}

}  // namespace eng
