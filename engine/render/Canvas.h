// The software rasteriser behind the renderer: fills and textured quads into an RGBA image,
// with straight-alpha "over" or additive blending, scissor rectangles and stencil masks.
// Canvas coordinates are pixels with y up from the bottom edge of the target, as the scene's
// are; a pixel is covered when its centre is inside. Holds a reference to its target image.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace eng {

enum class BlendMode { Normal, Additive };

class Canvas {
public:
    // Extra per-pixel test in the quad's local space (progress timers, masks); null = all.
    using LocalMask = std::function<bool(const Vec2& local)>;

    explicit Canvas(Image* target);
    // A target whose pixels are not written yet (Image::initUnpainted): they become
    // `background` before the first drawing, except that an opaque fill drawn first paints
    // its own pixels straight in, so a screen under a full-screen colour layer is filled once.
    Canvas(Image* target, const Color4B& background);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Image* getTarget() {
        paintBackground();
        return target_;
    }
    int getWidth() const { return target_->getWidth(); }
    int getHeight() const { return target_->getHeight(); }
    void clear(const Color4B& color);

    // `local` mapped by `toCanvas` (local space → canvas pixels).
    void fillRect(const AffineTransform& toCanvas, const Rect& local, const Color4F& color,
                  BlendMode blend = BlendMode::Normal, const LocalMask& mask = nullptr);
    // The region `source` of `image` (pixels, y down from the image's top; for a rotated
    // region the footprint is source.height wide and source.width high, turned 90° clockwise)
    // stretched over `local`, multiplied by `tint` (colour and opacity).
    void drawImage(const AffineTransform& toCanvas, const Rect& local, const Image& image, const Rect& source,
                   bool rotated, const Color4F& tint, BlendMode blend = BlendMode::Normal,
                   bool flipX = false, bool flipY = false, const LocalMask& mask = nullptr);
    // A triangle given in canvas pixels.
    void fillTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color,
                      BlendMode blend = BlendMode::Normal);

    // Scissor rectangles in canvas pixels; nested ones intersect.
    void pushScissor(const Rect& canvasRect);
    void popScissor();

    // Between beginStencil and endStencil, drawing marks a new mask instead of painting: a
    // pixel is marked where the drawn alpha exceeds `alphaThreshold` (0..1; 1 = every covered
    // pixel counts). endStencil makes the mask (inverted when asked) limit what is drawn until
    // popStencil. Masks nest: an inner one only marks inside the outer one.
    void beginStencil(float alphaThreshold);
    void endStencil(bool inverted);
    void popStencil();
    bool isWritingStencil() const { return writingStencil_; }

private:
    struct Bounds {
        int x0, y0, x1, y1;  // rows are canvas rows from the bottom, half-open
    };
    // The box around the quad within the target and the scissor.
    Bounds boundsOf(const AffineTransform& toCanvas, const Rect& local) const;
    bool allowed(int x, int row) const;
    const uint8_t* maskRow(int row) const;  // null without a mask
    unsigned char* targetRow(int row);
    void paintBackground();  // the background, if the target is still unpainted
    // One pixel that passed `allowed`: painted, or marked while writing a stencil.
    void plot(int x, int row, const Color4F& color, BlendMode blend);
    void mark(int x, int row, float alpha);

    Image* target_;  // retained
    std::vector<Rect> scissors_;
    std::vector<std::vector<uint8_t>> masks_;  // each already limited by the one below
    std::vector<uint8_t> writing_;
    std::vector<int32_t> columns_;  // texel columns of an upright image's canvas columns
    std::vector<uint32_t> texels_, tinted_;  // a span's texels, and tinted
    bool unpainted_ = false;
    uint32_t background_ = 0;
    bool writingStencil_ = false;
    float stencilThreshold_ = 1;
};

}  // namespace eng
