/*
 * A panel that paints a background, stacks its children and can clip them. A size change recentres
 * the background image and then arranges the children again; choosing a layout type also arranges
 * them at once. The background image is itself a protected child, so stacking has to skip it. When
 * clipping is on, the panel draws itself and its children inside visitChildren instead of leaving
 * that to the caller.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Scale9Sprite.h"

namespace eng::ui {

Layout* Layout::create() {
    return createAutoreleased<Layout>();
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    colorStart_ = colorEnd_ = color;
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    colorStart_ = start;
    colorEnd_ = end;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    Scale9Sprite* image = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(file)
                                                         : Scale9Sprite::create(file);
    // The old image goes even when the new one fails to load, so a failure leaves no background
    // image.
    removeBackGroundImage();
    if (!image) return;
    backgroundFile_ = file;
    backgroundImage_ = image;
    image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    image->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    // The flag is read here and on size changes; setting it alone resizes nothing, so set it
    // before the image.
    if (backgroundScale9_) image->setPreferredSize(getContentSize());
    addProtectedChild(image, -1);
}

void Layout::removeBackGroundImage() {
    if (!backgroundImage_) return;
    removeChild(backgroundImage_);
    // The pointer does not own the sprite, so it must be cleared once the child is removed.
    backgroundImage_ = nullptr;
    backgroundFile_.clear();
}

void Layout::onSizeChanged() {
    if (backgroundImage_) {
        backgroundImage_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        if (backgroundScale9_) backgroundImage_->setPreferredSize(getContentSize());
    }
    doLayout();
}

void Layout::setLayoutType(Type type) {
    layoutType_ = type;
    doLayout();
}

void Layout::doLayout() {
    // ABSOLUTE and RELATIVE leave the children where they were placed.
    if (layoutType_ != Type::VERTICAL && layoutType_ != Type::HORIZONTAL) return;
    // Y grows upwards, so a vertical stack starts at the full height and moves down. In a panel
    // 300 high, a first child 50 high with anchor 0.5 moves the cursor to 250 and sits at y = 275.
    // A horizontal stack starts at x = 0 and lines up the children's tops.
    float cursor = layoutType_ == Type::VERTICAL ? getContentSize().height : 0;
    for (Node* child : getChildren()) {
        if (isProtectedChild(child)) continue;
        Size size = child->getContentSize() * 1.0f;
        Vec2 anchor = child->getAnchorPoint();
        // Scaled sizes, so a child at scale 2 takes twice the room. Visibility is not checked:
        // hidden children keep their place.
        float width = size.width * child->getScaleX(), height = size.height * child->getScaleY();
        if (layoutType_ == Type::VERTICAL) {
            cursor -= height;
            child->setPosition(anchor.x * width, cursor + anchor.y * height);
        } else {
            child->setPosition(cursor + anchor.x * width, getContentSize().height - height + anchor.y * height);
            cursor += width;
        }
    }
}

Widget* Layout::createCloneInstance() {
    return Layout::create();
}

void Layout::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<Layout*>(widget);
    colorType_ = model->colorType_;
    colorStart_ = model->colorStart_;
    colorEnd_ = model->colorEnd_;
    colorOpacity_ = model->colorOpacity_;
    colorVector_ = model->colorVector_;
    backgroundScale9_ = model->backgroundScale9_;
    // Drops this panel's own image first, so copying onto a panel that has one does not leave two.
    removeBackGroundImage();
    if (model->backgroundImage_) {
        backgroundImage_ = Scale9Sprite::create();
        backgroundImage_->copyLook(model->backgroundImage_);
        backgroundFile_ = model->backgroundFile_;
        addProtectedChild(backgroundImage_, model->backgroundImage_->getLocalZOrder());
    }
    clippingType_ = model->clippingType_;
    // Goes through the virtual setter so that a subclass's override also runs.
    setClippingEnabled(model->clippingEnabled_);
    // Assigned directly, so no arrangement runs during the copy.
    layoutType_ = model->layoutType_;
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    if (colorType_ == BackGroundColorType::NONE) return;
    Color4F tint = Renderer::tintOf(this);
    bool gradient = colorType_ == BackGroundColorType::GRADIENT;
    // A gradient is drawn in the mean of its two colours: enough for a headless picture.
    auto mix = [&](uint8_t x, uint8_t y) { return (gradient ? (x + y) / 2.0f : x) / 255.0f; };
    const Color3B& a = colorStart_;
    const Color3B& b = colorEnd_;
    // Only the node's alpha is applied, not its colour tint: opacity 128 under a full alpha gives
    // about 0.5.
    Color4F fill(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), tint.a * colorOpacity_ / 255.0f);
    renderer.getCanvas().fillRect(nodeToCanvas, Rect(Vec2::ZERO, getContentSize()), fill);
}

bool Layout::visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    if (!clippingEnabled_) return false;
    // Drawn before the scissor is pushed, so the panel's own background is not cut. Both clipping
    // types take this path.
    draw(renderer, nodeToCanvas);
    renderer.getCanvas().pushScissor(nodeToCanvas.apply(Rect(Vec2::ZERO, getContentSize())));
    renderer.drawChildren(this, nodeToCanvas, true);
    renderer.drawChildren(this, nodeToCanvas, false);
    // Must match the push above, or the clip would carry over to whatever is drawn next.
    renderer.getCanvas().popScissor();
    return true;
}

}  // namespace eng::ui
