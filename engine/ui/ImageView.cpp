/*
 * Two image widgets, each drawing through a single protected sprite made in init, which has to run
 * before anything else here. Loading an image first lets the widget adapt its size and then fits
 * the sprite to it; later size changes come in through onSizeChanged and refit it. ImageView
 * scales the whole image or stretches it as a nine-slice. LoadingBar instead narrows the sprite's
 * texture rectangle to the filled share, and keeps the full rectangle aside to cut from.
 */
#include "engine/ui/ImageView.h"

#include <algorithm>

#include "engine/ui/Scale9Sprite.h"

namespace eng::ui {

// ---- ImageView

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& imageFile, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(imageFile, type);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    renderer_ = Scale9Sprite::create();
    renderer_->setScale9Enabled(false);
    addProtectedChild(renderer_, -1);
    ignoreContentAdaptWithSize_ = true;
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    // An empty name keeps the current image and its recorded name.
    if (file.empty()) return;
    file_ = file;
    type_ = type;
    loadInto(renderer_, file, type);
    adaptSizeToContent();
    // Called explicitly because adapting may leave the size unchanged while the new image still
    // needs a new scale.
    layoutRenderer();
}

void ImageView::setTextureRect(const Rect& rect) {
    renderer_->setTextureRect(rect);
    adaptSizeToContent();
    layoutRenderer();
}

void ImageView::setScale9Enabled(bool enabled) {
    scale9Enabled_ = enabled;
    renderer_->setScale9Enabled(enabled);
    // Nine-slice needs a size of its own to stretch to, so automatic sizing goes off. Disabling
    // nine-slice later does not turn it back on.
    if (enabled) ignoreContentAdaptWithSize_ = false;
    layoutRenderer();
}

void ImageView::setCapInsets(const Rect& insets) {
    renderer_->setCapInsets(insets);
}

Node* ImageView::getVirtualRenderer() {
    return renderer_;
}

Size ImageView::getVirtualRendererSize() const {
    return renderer_->getOriginalSize();
}

Size ImageView::getContentNaturalSize() const {
    // Without a texture the current size counts as natural, so adapting does not collapse the
    // widget.
    return renderer_->getTexture() ? renderer_->getOriginalSize() : getContentSize();
}

void ImageView::onSizeChanged() {
    layoutRenderer();
}

void ImageView::layoutRenderer() {
    const Size size = getContentSize();
    renderer_->setPosition(size.width / 2, size.height / 2);
    if (scale9Enabled_) {
        // The preferred size already carries the stretch; a scale left from plain mode would
        // multiply it.
        renderer_->setScale(1.0f);
        renderer_->setPreferredSize(size);
        return;
    }
    Size own = renderer_->getOriginalSize();
    // A 50x20 image in a 100x60 widget gets scales 2 and 3. A zero dimension uses 1 to avoid
    // dividing by zero.
    renderer_->setScale(own.width > 0 ? size.width / own.width : 1.0f, own.height > 0 ? size.height / own.height : 1.0f);
}

// ---- LoadingBar

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& textureName, float percentage) {
    return create(textureName, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& textureName, TextureResType type, float percentage) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(textureName, type);
    bar->setPercent(percentage);
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    renderer_ = Scale9Sprite::create();
    renderer_->setScale9Enabled(false);
    // The corner anchor lets updateRenderer use the filled rectangle's origin directly as the
    // position.
    renderer_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addProtectedChild(renderer_, -1);
    ignoreContentAdaptWithSize_ = true;
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    if (file.empty()) return;
    file_ = file;
    // Taken straight after loading, before updateRenderer narrows the sprite's own rectangle. A
    // failed load keeps the earlier one.
    if (loadInto(renderer_, file, type)) fullRect_ = renderer_->getTextureRect();
    adaptSizeToContent();
    updateRenderer();
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
    updateRenderer();
}

void LoadingBar::setDirection(Direction direction) {
    direction_ = direction;
    updateRenderer();
}

Rect LoadingBar::getFilledRect() const {
    const Size size = getContentSize();
    float width = size.width * percent_ / 100.0f;
    // A bar 200 wide at 25 percent fills 50, starting at x = 0 for LEFT and at 150 for RIGHT.
    float x = direction_ == Direction::LEFT ? 0 : size.width - width;
    return Rect(x, 0, width, size.height);
}

Node* LoadingBar::getVirtualRenderer() {
    return renderer_;
}

Size LoadingBar::getContentNaturalSize() const {
    // The full rectangle, because the sprite's current one shrinks with the percent and would
    // shrink the widget too.
    return renderer_->getTexture() ? fullRect_.size : getContentSize();
}

void LoadingBar::onSizeChanged() {
    updateRenderer();
}

void LoadingBar::updateRenderer() {
    const Rect filled = getFilledRect();
    renderer_->setPosition(filled.origin);
    if (!renderer_->getTexture() || fullRect_.size.width <= 0) return;
    // Show the matching slice of the image, stretched to the bar's size.
    float fraction = percent_ / 100.0f;
    Rect slice = fullRect_;
    slice.size.width = fullRect_.size.width * fraction;
    // RIGHT keeps the image's right end: a rectangle at x = 10, 80 wide, at 25 percent gives a
    // slice 20 wide at x = 70.
    if (direction_ == Direction::RIGHT) slice.origin.x = fullRect_.getMaxX() - slice.size.width;
    renderer_->setTextureRect(slice);
    const Size size = getContentSize();
    // Scaled by the full width, not the slice's: 80 in a 200 bar gives 2.5, so a slice of 20
    // covers 50, matching getFilledRect.
    renderer_->setScale(size.width / fullRect_.size.width, fullRect_.size.height > 0 ? size.height / fullRect_.size.height : 1.0f);
}

Widget* ImageView::createCloneInstance() {
    return ImageView::create();
}

void ImageView::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<ImageView*>(widget);
    renderer_->copyLook(model->renderer_);
    file_ = model->file_;
    type_ = model->type_;
    scale9Enabled_ = model->scale9Enabled_;
    layoutRenderer();
}

Widget* LoadingBar::createCloneInstance() {
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<LoadingBar*>(widget);
    renderer_->copyLook(model->renderer_);
    file_ = model->file_;
    // The copied sprite may show just a slice, so the full rectangle has to come from the model
    // before updateRenderer cuts again.
    fullRect_ = model->fullRect_;
    percent_ = model->percent_;
    direction_ = model->direction_;
    scale9Enabled_ = model->scale9Enabled_;
    capInsets_ = model->capInsets_;
    updateRenderer();
}

}  // namespace eng::ui
