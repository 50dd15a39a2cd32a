/*
 * Draws a picture at a chosen size, either cut into nine slices or stretched whole. The factories
 * load a picture and at once record its own size, from which getEffectiveCapInsets works out its
 * default. A preferred size, once set, wins over the size a new picture brings, so the methods
 * that swap pictures lower preferred_ for a moment to let the new size through. draw reads the
 * content size, the insets and the slicing switch on every call, so changing them needs no
 * rebuild.
 */
#include "engine/ui/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng::ui {

namespace {
template <typename Init>
Scale9Sprite* make(Init init) {
    return createWith<Scale9Sprite>([&](Scale9Sprite& sprite) { return init(&sprite); });
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return make([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return make([&](Scale9Sprite* s) {
        if (!s->initWithFile(file)) return false;
        s->rememberOriginalSize();
        return true;
    });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) {
        // A rectangle of zero size stands for the whole image; its origin is not looked at.
        if (!(rect.size == Size::ZERO ? s->initWithFile(file) : s->initWithFile(file, rect))) return false;
        s->rememberOriginalSize();
        s->capInsets_ = capInsets;
        return true;
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return make([&](Scale9Sprite* s) {
        if (!s->initWithSpriteFrameName(frameName)) return false;
        s->rememberOriginalSize();
        s->capInsets_ = capInsets;
        return true;
    });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Scale9Sprite* s) {
        if (!s->initWithSpriteFrame(frame)) return false;
        s->rememberOriginalSize();
        return true;
    });
}

// Must run right after a picture is loaded and while preferred_ is false. Otherwise the content
// size read here would be the chosen size and not the picture's.
void Scale9Sprite::rememberOriginalSize() {
    originalSize_ = Node::getContentSize();
}

Rect Scale9Sprite::getEffectiveCapInsets() const {
    if (!capInsets_.equals(Rect::ZERO)) return capInsets_;
    // A picture of 90 by 60 gives x 30, y 20, width 30, height 20.
    return Rect(originalSize_.width / 3, originalSize_.height / 3, originalSize_.width / 3, originalSize_.height / 3);
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    preferred_ = true;
    preferredSize_ = size;
    Sprite::setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size) {
    // A new picture sets the size to its own; a chosen size wins over it.
    Sprite::setContentSize(preferred_ ? preferredSize_ : size);
}

bool Scale9Sprite::setImage(const std::string& file) {
    // Checked before anything changes, so a missing image leaves the current picture and sizes as
    // they were.
    if (!TextureCache::getInstance()->addImage(file)) {
        log("Scale9Sprite: no image \"%s\"", file.c_str());
        return false;
    }
    bool keep = preferred_;
    // With the flag down, the picture's own size passes through setContentSize and can be
    // recorded. With it up, a preferred width of 200 would be recorded as the original width.
    preferred_ = false;
    setTexture(file);
    rememberOriginalSize();
    preferred_ = keep;
    if (keep) Sprite::setContentSize(preferredSize_);
    return true;
}

bool Scale9Sprite::setImageFrame(const std::string& frameName) {
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        log("Scale9Sprite: no sprite frame \"%s\"", frameName.c_str());
        return false;
    }
    bool keep = preferred_;
    preferred_ = false;
    setSpriteFrame(frameName);
    rememberOriginalSize();
    preferred_ = keep;
    if (keep) Sprite::setContentSize(preferredSize_);
    return true;
}

// The picture goes first because setting a frame also changes the content size, which the lines
// after it then overwrite with the model's. If the model has no texture, this sprite keeps its own
// picture and takes over the rest.
void Scale9Sprite::copyLook(Scale9Sprite* model) {
    if (model->getTexture()) {
        preferred_ = false;
        setSpriteFrame(model->getSpriteFrame());
    }
    originalSize_ = model->originalSize_;
    capInsets_ = model->capInsets_;
    scale9Enabled_ = model->scale9Enabled_;
    state_ = model->state_;
    preferred_ = model->preferred_;
    preferredSize_ = model->preferredSize_;
    // Calls the base directly, since the override would swap in preferredSize_ when the model has
    // one.
    Sprite::setContentSize(model->getContentSize());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setBlendFunc(model->getBlendFunc());
    setAnchorPoint(model->getAnchorPoint());
    setPosition(model->getPosition());
    setScale(model->getScaleX(), model->getScaleY());
    setVisible(model->isVisible());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    SpriteFrame* frame = getSpriteFrame();
    if (!frame) return;
    Rect local(Vec2::ZERO, getContentSize());
    Rect insets = capInsets_;
    const Size& original = frame->getOriginalSize();
    // One side of zero or less is enough to discard the given insets as a whole, origin included.
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        // No insets given: the middle third stretches.
        insets = Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
    }
    if (scale9Enabled_) renderer.drawNineSlice(nodeToCanvas, frame, insets, local, Renderer::tintOf(this));
    else renderer.drawFrame(nodeToCanvas, frame, local, Renderer::tintOf(this), Renderer::blendOf(getBlendFunc()));
}

}  // namespace eng::ui
