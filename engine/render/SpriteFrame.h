// A rectangle of a texture that a sprite shows. The rectangle is in texture pixels; when the
// frame is rotated the region in the texture is stored turned 90° clockwise, so its texture
// footprint is rect.height wide and rect.width high. offset and originalSize describe the
// trimmed frame inside its untrimmed size (offset from the centre, y up). Retains its texture.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // Null (and a log line) when the image is missing.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    ~SpriteFrame() override;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }
    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);

    SpriteFrame* clone() const;  // autoreleased

protected:
    friend class Creator;
    SpriteFrame() = default;

private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
