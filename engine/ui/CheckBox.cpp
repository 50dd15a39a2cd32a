/*
 * Implements a check box and a slider, both built from plain pictures added as protected children.
 * The check box keeps a selected flag and derives the visibility of its two crosses from it and
 * the enabled state, while the press handlers switch the backgrounds. The slider keeps a
 * whole-number percent between 0 and a maximum, and places its ball and progress picture from it.
 * Touches change the percent and report through the callback, whereas setting it from code moves
 * the pictures silently. Clones copy the look, the state and the callback.
 */
#include "engine/ui/CheckBox.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Scale9Sprite.h"

namespace eng::ui {

namespace {
Scale9Sprite* plainRenderer() {
    Scale9Sprite* renderer = Scale9Sprite::create();
    renderer->setScale9Enabled(false);
    return renderer;
}
}  // namespace

// ---- CheckBox

CheckBox* CheckBox::create() {
    return createAutoreleased<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross, TextureResType type) {
    return create(backGround, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType type) {
    CheckBox* box = create();
    if (box) box->loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, type);
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    background_ = plainRenderer();
    backgroundSelected_ = plainRenderer();
    cross_ = plainRenderer();
    backgroundDisabled_ = plainRenderer();
    crossDisabled_ = plainRenderer();
    addProtectedChild(background_, -2);
    addProtectedChild(backgroundSelected_, -2);
    addProtectedChild(backgroundDisabled_, -2);
    addProtectedChild(cross_, -1);
    addProtectedChild(crossDisabled_, -1);
    ignoreContentAdaptWithSize_ = true;
    setTouchEnabled(true);
    // Comes after the five pictures exist, since this and the next call set their visibility.
    setSelected(false);
    onPressStateChangedToNormal();
    return true;
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType type) {
    loadInto(background_, backGround, type);
    backgroundSelectedLoaded_ = loadInto(backgroundSelected_, backGroundSelected, type);
    loadInto(cross_, cross, type);
    backgroundDisabledLoaded_ = loadInto(backgroundDisabled_, backGroundDisabled, type);
    crossDisabledLoaded_ = loadInto(crossDisabled_, frontCrossDisabled, type);
    adaptSizeToContent();
    layoutRenderers();
    // The choice of picture depends on the loaded flags just set, so visibility is worked out
    // again.
    onPressStateChangedToNormal();
}

void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    // At most one cross shows: the ordinary one while enabled, the disabled one while disabled. A
    // selected box that is disabled and has no disabled cross picture shows neither.
    cross_->setVisible(selected && isEnabled());
    crossDisabled_->setVisible(selected && !isEnabled() && crossDisabledLoaded_);
}

// Flips the selection on a completed tap, after the base class has handled the release, so the
// callback already sees the new state.
void CheckBox::releaseUpEvent() {
    // The callback may drop the last other reference to the box; this one keeps it alive until the
    // end of the method.
    retain();
    Widget::releaseUpEvent();
    setSelected(!selected_);
    if (callback_) {
        // A copy is called, so the callback can replace callback_ while it runs.
        auto callback = callback_;
        callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
    release();
}

void CheckBox::onPressStateChangedToNormal() {
    background_->setVisible(true);
    backgroundSelected_->setVisible(false);
    backgroundDisabled_->setVisible(false);
    // Chooses the cross again, because which one shows depends on isEnabled(), which must already
    // hold the new state here.
    setSelected(selected_);
}

// The crosses are left alone, as a press doesn't change the selection until it is released.
void CheckBox::onPressStateChangedToPressed() {
    background_->setVisible(!backgroundSelectedLoaded_);
    backgroundSelected_->setVisible(backgroundSelectedLoaded_);
    backgroundDisabled_->setVisible(false);
}

void CheckBox::onPressStateChangedToDisabled() {
    background_->setVisible(!backgroundDisabledLoaded_);
    backgroundSelected_->setVisible(false);
    backgroundDisabled_->setVisible(backgroundDisabledLoaded_);
    setSelected(selected_);
}

Size CheckBox::getContentNaturalSize() const {
    return background_->getTexture() ? background_->getOriginalSize() : getContentSize();
}

void CheckBox::onSizeChanged() {
    layoutRenderers();
}

// Centres the pictures without scaling them, so they keep their own size when the box is larger or
// smaller.
void CheckBox::layoutRenderers() {
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (Scale9Sprite* r : {background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_}) {
        r->setPosition(centre);
    }
}

// ---- Slider

Slider* Slider::create() {
    return createAutoreleased<Slider>();
}

Slider* Slider::create(const std::string& barTexture, const std::string& normalBallTexture, TextureResType type) {
    Slider* slider = create();
    if (!slider) return nullptr;
    slider->loadBarTexture(barTexture, type);
    slider->loadSlidBallTextureNormal(normalBallTexture, type);
    return slider;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    bar_ = plainRenderer();
    progress_ = plainRenderer();
    // Anchored at the middle of its left edge, so scaling it in x makes it grow to the right from
    // the start of the bar.
    progress_->setAnchorPoint(Vec2(0, 0.5f));
    ball_ = plainRenderer();
    addProtectedChild(bar_, -3);
    addProtectedChild(progress_, -2);
    addProtectedChild(ball_, -1);
    ignoreContentAdaptWithSize_ = true;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& file, TextureResType type) {
    loadInto(bar_, file, type);
    adaptSizeToContent();
    layoutRenderers();
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) {
    loadInto(progress_, file, type);
    layoutRenderers();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string&, const std::string&,
                                  TextureResType type) {
    loadSlidBallTextureNormal(normal, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& file, TextureResType type) {
    loadInto(ball_, file, type);
    layoutRenderers();
}

// Out-of-range values are clamped, not rejected. No event is sent from here; setPercentFromTouch
// does that for touches.
void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, maxPercent_);
    layoutRenderers();
}

void Slider::setMaxPercent(int maxPercent) {
    // A maximum of at least 1 keeps the clamp bounds in order and the division in layoutRenderers
    // away from zero.
    maxPercent_ = std::max(1, maxPercent);
    // Clamps the old percent to the new maximum, so 80 becomes 50 when the maximum drops to 50,
    // and moves the ball even if the number stays.
    setPercent(percent_);
}

void Slider::notify(EventType type) {
    if (!callback_) return;
    // Keeps the slider alive if the callback releases it; the callback is copied so that it may be
    // replaced during the call.
    retain();
    auto callback = callback_;
    callback(this, type);
    release();
}

void Slider::setPercentFromTouch(const Vec2& worldPoint) {
    float width = getContentSize().width;
    if (width <= 0) return;
    float x = convertToNodeSpace(worldPoint).x;
    // Touches beyond either end count as that end. With a width of 200 and a maximum of 10, x = 53
    // gives 2.65, which rounds to 3.
    int percent = static_cast<int>(std::lround(std::clamp(x / width, 0.0f, 1.0f) * maxPercent_));
    // Dragging within the same step sends no event.
    if (percent == percent_) return;
    setPercent(percent);
    notify(EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // Sent before the percent is updated, so a listener hears of the touch first and of any jump
    // to the touched point after it.
    notify(EventType::ON_SLIDEBALL_DOWN);
    setPercentFromTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    setPercentFromTouch(touch->getLocation());
}

// The percent stays as the last begin or move left it; lifting the finger just reports the end.
void Slider::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    notify(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    notify(EventType::ON_SLIDEBALL_CANCEL);
}

Size Slider::getContentNaturalSize() const {
    return bar_->getTexture() ? bar_->getOriginalSize() : getContentSize();
}

void Slider::onSizeChanged() {
    layoutRenderers();
}

void Slider::layoutRenderers() {
    const Size size = getContentSize();
    // The cast avoids integer division, which would give 0 for anything below the maximum.
    const float fraction = static_cast<float>(percent_) / maxPercent_;
    bar_->setPosition(size.width / 2, size.height / 2);
    progress_->setPosition(0, size.height / 2);
    Size own = progress_->getOriginalSize();
    // Scales from the picture's original width. With a slider 200 wide at 25 of 100 and a picture
    // 100 wide, the scale is 0.5, so the progress ends at x = 50, where the ball is centred.
    // Without a width there is nothing to scale, and the division is skipped.
    if (own.width > 0) progress_->setScaleX(size.width * fraction / own.width);
    ball_->setPosition(size.width * fraction, size.height / 2);
}

// ---- Copies

Widget* CheckBox::createCloneInstance() {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<CheckBox*>(widget);
    background_->copyLook(model->background_);
    backgroundSelected_->copyLook(model->backgroundSelected_);
    cross_->copyLook(model->cross_);
    backgroundDisabled_->copyLook(model->backgroundDisabled_);
    crossDisabled_->copyLook(model->crossDisabled_);
    backgroundSelectedLoaded_ = model->backgroundSelectedLoaded_;
    backgroundDisabledLoaded_ = model->backgroundDisabledLoaded_;
    crossDisabledLoaded_ = model->crossDisabledLoaded_;
    callback_ = model->callback_;
    // Comes after the flags, because setSelected reads crossDisabledLoaded_.
    setSelected(model->selected_);
}

Widget* Slider::createCloneInstance() {
    return Slider::create();
}

void Slider::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<Slider*>(widget);
    bar_->copyLook(model->bar_);
    progress_->copyLook(model->progress_);
    ball_->copyLook(model->ball_);
    // Both values are assigned directly, as the model's pair already fits together. Calling
    // setPercent first would clamp to the clone's old maximum.
    maxPercent_ = model->maxPercent_;
    percent_ = model->percent_;
    callback_ = model->callback_;
    layoutRenderers();
}

}  // namespace eng::ui
