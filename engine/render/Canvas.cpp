#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

inline uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

}  // namespace

Canvas::Canvas(Image* target) : target_(target) {
    target_->retain();
}

Canvas::~Canvas() {
    target_->release();
}

void Canvas::clear(const Color4B& color) {
    for (int y = 0; y < getHeight(); ++y) {
        for (int x = 0; x < getWidth(); ++x) target_->setPixel(x, y, color);
    }
}

Canvas::Bounds Canvas::boundsOf(const AffineTransform& toCanvas, const Rect& local) const {
    Rect box = toCanvas.apply(local);
    Bounds b;
    b.x0 = std::max(0, static_cast<int>(std::floor(box.getMinX())));
    b.y0 = std::max(0, static_cast<int>(std::floor(box.getMinY())));
    b.x1 = std::min(getWidth(), static_cast<int>(std::ceil(box.getMaxX())) + 1);
    b.y1 = std::min(getHeight(), static_cast<int>(std::ceil(box.getMaxY())) + 1);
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
    if (!masks_.empty() && !masks_.back()[static_cast<size_t>(row) * getWidth() + x]) return false;
    return true;
}

void Canvas::plot(int x, int row, const Color4F& c, BlendMode blend) {
    if (!allowed(x, row)) return;
    if (writingStencil_) {
        bool marks = stencilThreshold_ >= 1 ? c.a > 0 : c.a > stencilThreshold_;
        if (marks) writing_[static_cast<size_t>(row) * getWidth() + x] = 1;
        return;
    }
    if (c.a <= 0) return;
    unsigned char* p = target_->row(getHeight() - 1 - row) + x * 4;
    float sa = std::min(1.0f, c.a);
    if (blend == BlendMode::Normal && sa >= 1) {  // opaque: covers what is below
        p[0] = toByte(c.r);
        p[1] = toByte(c.g);
        p[2] = toByte(c.b);
        p[3] = 255;
        return;
    }
    constexpr float kByte = 1.0f / 255.0f;
    float dr = p[0] * kByte, dg = p[1] * kByte, db = p[2] * kByte;
    float r, g, b, outA;
    if (p[3] == 255) {  // an opaque destination (the usual screen): no division
        outA = 1;
        if (blend == BlendMode::Additive) {
            r = dr + c.r * sa, g = dg + c.g * sa, b = db + c.b * sa;
        } else {
            r = c.r * sa + dr * (1 - sa), g = c.g * sa + dg * (1 - sa), b = c.b * sa + db * (1 - sa);
        }
    } else {
        float da = p[3] * kByte;
        if (blend == BlendMode::Additive) {
            outA = std::min(1.0f, da + sa);
            r = (dr * da + c.r * sa) / outA;
            g = (dg * da + c.g * sa) / outA;
            b = (db * da + c.b * sa) / outA;
        } else {
            outA = sa + da * (1 - sa);
            r = (c.r * sa + dr * da * (1 - sa)) / outA;
            g = (c.g * sa + dg * da * (1 - sa)) / outA;
            b = (c.b * sa + db * da * (1 - sa)) / outA;
        }
    }
    p[0] = toByte(r);
    p[1] = toByte(g);
    p[2] = toByte(b);
    p[3] = toByte(outA);
}

void Canvas::fillRect(const AffineTransform& toCanvas, const Rect& local, const Color4F& color,
                      BlendMode blend, const LocalMask& mask) {
    if (local.size.width <= 0 || local.size.height <= 0) return;
    AffineTransform back = toCanvas.inverse();
    Bounds b = boundsOf(toCanvas, local);
    for (int row = b.y0; row < b.y1; ++row) {
        for (int x = b.x0; x < b.x1; ++x) {
            Vec2 p = back.apply(Vec2(x + 0.5f, row + 0.5f));
            if (p.x < local.getMinX() || p.x >= local.getMaxX() || p.y < local.getMinY() || p.y >= local.getMaxY())
                continue;
            if (mask && !mask(p)) continue;
            plot(x, row, color, blend);
        }
    }
}

void Canvas::drawImage(const AffineTransform& toCanvas, const Rect& local, const Image& image, const Rect& source,
                       bool rotated, const Color4F& tint, BlendMode blend, bool flipX, bool flipY,
                       const LocalMask& mask) {
    if (local.size.width <= 0 || local.size.height <= 0 || image.isEmpty()) return;
    AffineTransform back = toCanvas.inverse();
    Bounds b = boundsOf(toCanvas, local);
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f, ta = tint.a / 255.0f;
    const float perWidth = 1.0f / local.size.width, perHeight = 1.0f / local.size.height;
    for (int row = b.y0; row < b.y1; ++row) {
        for (int x = b.x0; x < b.x1; ++x) {
            Vec2 p = back.apply(Vec2(x + 0.5f, row + 0.5f));
            if (p.x < local.getMinX() || p.x >= local.getMaxX() || p.y < local.getMinY() || p.y >= local.getMaxY())
                continue;
            if (mask && !mask(p)) continue;
            float u = (p.x - local.getMinX()) * perWidth;    // 0 at the left
            float t = (local.getMaxY() - p.y) * perHeight;  // 0 at the top
            if (flipX) u = 1 - u;
            if (flipY) t = 1 - t;
            float sx, sy;
            if (rotated) {
                sx = source.getMinX() + (1 - t) * source.size.height;
                sy = source.getMinY() + u * source.size.width;
            } else {
                sx = source.getMinX() + u * source.size.width;
                sy = source.getMinY() + t * source.size.height;
            }
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            if (ix < 0 || iy < 0 || ix >= image.getWidth() || iy >= image.getHeight()) continue;
            const unsigned char* texel = image.row(iy) + ix * 4;
            if (texel[3] == 0) continue;
            Color4F c(texel[0] * tr, texel[1] * tg, texel[2] * tb, texel[3] * ta);
            plot(x, row, c, blend);
        }
    }
}

void Canvas::fillTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color, BlendMode blend) {
    float area = (b - a).cross(c - a);
    if (area == 0) return;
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
            if (w0 >= 0 && w1 >= 0 && w2 >= 0) plot(x, row, color, blend);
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
