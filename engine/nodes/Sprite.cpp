/*
 * Builds sprites from files, textures or sheet frames and hands the shown region to the renderer.
 * The factories go through a matching init method, and those with a picture end in setTexture()
 * plus setTextureRect(), or in setSpriteFrame(). Both routes leave the same state behind: a
 * retained texture, a rectangle in it, a rotation flag and a content size, which draw() reads. A
 * frame is remembered only while it belongs to the current texture.
 */
#include "engine/nodes/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Runs one chosen init overload on a new sprite. Callers spell out the template arguments because
// the init names are overloaded, and because reference types must stay references to match the
// method's signature.
template <typename... Args>
Sprite* makeSprite(bool (Sprite::*initFunction)(Args...), Args... args) {
    return createWith<Sprite>([&](Sprite& sprite) { return (sprite.*initFunction)(args...); });
}

}  // namespace

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite<const std::string&>(&Sprite::initWithFile, file);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite<const std::string&, const Rect&>(&Sprite::initWithFile, file, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite<Texture2D*>(&Sprite::initWithTexture, texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite<Texture2D*, const Rect&, bool>(&Sprite::initWithTexture, texture, rect, rotated);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite<SpriteFrame*>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return makeSprite<const std::string&>(&Sprite::initWithSpriteFrameName, frameName);
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (frame_) frame_->release();
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    // An empty name skips the cache and takes the same logged failure as a missing image.
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: no image \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: no image \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // init() sets the middle anchor and must come before the picture, since a failed init leaves
    // nothing retained.
    if (!texture || !init()) return false;
    setTexture(texture);
    // The rectangle's own size serves as the untrimmed size, as a plain region has no trimmed
    // border.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame \"%s\"", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// Looks the image up before touching any state, which is how a missing file leaves the sprite as
// it was. The rectangle is then reset to the whole image, as one left from the previous texture
// could cover the wrong part.
void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite::setTexture: no image \"%s\": the sprite keeps its picture", file.c_str());
        return;
    }
    setTexture(texture);
    Size size = texture->getContentSize();
    setTextureRect(Rect(0, 0, size.width, size.height));
}

// Swaps the texture alone: rectangle, rotation and content size stay as they were, so a caller
// wanting another region must also call setTextureRect(). A null texture is accepted and leaves
// draw() with nothing to do.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    // A frame from another texture no longer describes what is shown; keeping it would make
    // getSpriteFrame() and isFrameDisplayed() answer with the old picture.
    if (frame_ && frame_->getTexture() != texture_) {
        frame_->release();
        frame_ = nullptr;
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // Overwrites a size set earlier with setContentSize(), so a custom size has to be set after
    // the rectangle. draw() uses the content size, not the rectangle's size, as its target size.
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained before the old frame is released, because both may be the same object and this
    // sprite may hold its last reference.
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    if (frame->getTexture() != texture_) {
        Texture2D* texture = frame->getTexture();
        if (texture) texture->retain();
        if (texture_) texture_->release();
        texture_ = texture;
    }
    offset_ = frame->getOffset();
    // The content size comes from the frame's original size: a 60 x 40 rectangle trimmed from a
    // 100 x 100 picture still gives a 100 x 100 sprite, so anchors and layout do not shift between
    // the frames of an animation trimmed differently.
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite::setSpriteFrame: no sprite frame \"%s\": the sprite keeps its picture", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (frame_) return frame_;
    if (!texture_) return nullptr;
    // Built from the current state on request and not stored in frame_, so the sprite keeps no
    // reference to it.
    return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, offset_, getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == frame_) return true;
    // Frames can be separate objects for the same region, so equal texture and rectangle also
    // count as a match. Rotation, offset and original size are not compared.
    return frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    // A sprite without a picture still has its size and place in the scene, but draws nothing
    // itself.
    if (!texture_ || !texture_->getImage()) return;
    const Size& size = getContentSize();
    renderer.drawRegion(nodeToCanvas, *texture_->getImage(), rect_, rectRotated_, offset_, size,
                        Rect(Vec2::ZERO, size), Renderer::tintOf(this), Renderer::blendOf(blendFunc_), flippedX_,
                        flippedY_);
}

}  // namespace eng
