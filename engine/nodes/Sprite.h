// An image on screen: a texture (or a rectangle of one, possibly a trimmed sheet frame), or
// just a size. Its content size is the frame's untrimmed size. Textures and frames are
// retained while shown; a missing image or frame name yields no sprite (null), as on the phone.
#pragma once

#include <string>

#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite; give it a size with setContentSize.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);

    // The whole image; a missing file keeps the current texture (and logs).
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The part of the texture shown, in texture pixels; also the content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setSpriteFrame(SpriteFrame* frame);
    // A missing name keeps the current frame (and logs).
    void setSpriteFrame(const std::string& frameName);
    // The frame shown (the one set, or one made of the texture and rectangle); may be null.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // Where the trimmed picture sits inside the untrimmed content, from its centre.
    const Vec2& getOffsetPosition() const { return offset_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    // Kept for sprite-frame nine-patch flags of scene files.
    void setStretchEnabled(bool enabled) { stretchEnabled_ = enabled; }
    bool isStretchEnabled() const { return stretchEnabled_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class Creator;
    Sprite() = default;

private:
    Texture2D* texture_ = nullptr;   // retained
    SpriteFrame* frame_ = nullptr;   // retained when shown from a frame
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 offset_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool stretchEnabled_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace eng
