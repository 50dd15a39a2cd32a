/*
 * Builds sprite frames and balances their hold on a texture. The factories all end in the
 * five-argument createWithTexture: the short forms describe an unrotated, untrimmed frame, and
 * those taking a file name first get its texture from the TextureCache. A frame owns one reference
 * to its texture, which setTexture swaps and the destructor gives back.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("SpriteFrame: no image \"%s\"", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    // A null texture is refused before any field changes.
    if (!texture) return false;
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is held before the old one is let go. Null is accepted and leaves the frame
    // without a texture.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// The copy gets its own rectangle, offset and sizes but shares the texture.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

}  // namespace eng
