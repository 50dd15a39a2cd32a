/*
 * Turns raw touches into pressed looks, touch callbacks and clicks, and handles sizing, percent
 * layout and copying for UI widgets. A touch listener calls the virtual onTouch methods; each
 * reports to the enclosing widgets through propagate and then to the widget's own callback. An
 * enclosing widget may answer by calling cancelTouch on the sender, after which touchCancelled_
 * silences the sender's own callbacks while it still forwards the touch. Every look change ends in
 * updateBrightState, which picks one hook for subclasses to draw.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Layout.h"

namespace eng::ui {

Widget* Widget::create() {
    return createAutoreleased<Widget>();
}

// A position names the widget's centre. Cascading is on because pictures and texts are child
// nodes, so an opacity or colour set here has to reach them.
bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// The listener's callbacks capture a raw `this`, so it must leave the dispatcher before the
// widget's memory goes.
Widget::~Widget() {
    if (touchListener_) {
        getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_->release();
    }
}

// ---- States

void Widget::setTouchEnabled(bool enabled) {
    // A repeated call must not register a second listener, as the first would lose its only
    // pointer and stay registered.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        touchListener_ = EventListenerTouchOneByOne::create();
        // Balanced by the release on disabling or in the destructor, whichever comes first.
        touchListener_->retain();
        touchListener_->setSwallowTouches(swallowTouches_);
        // These lambdas call virtual methods, so a subclass that overrides onTouchBegan and the
        // others gets the touches without registering anything.
        touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
    } else {
        getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_->release();
        touchListener_ = nullptr;
    }
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    updateBrightState();
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    updateBrightState();
}

void Widget::setBrightStyle(BrightStyle style) {
    brightStyle_ = style;
    updateBrightState();
}

void Widget::setHighlighted(bool highlighted) {
    // onTouchMoved calls this on every move; the early return runs the look hooks only when the
    // touch crosses the edge.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateBrightState();
}

// Disabled wins over pressed, and pressed over normal: a widget with bright_ false shows disabled
// even while highlighted_ is true. setEnabled and setBright come here even when nothing changed,
// so the hooks must bear repeated calls.
void Widget::updateBrightState() {
    if (!enabled_ || !bright_) {
        onPressStateChangedToDisabled();
    } else if (highlighted_ || brightStyle_ == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const {
    return swallowTouches_;
}

// ---- Touch

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space takes its transform into account. With a content size of
    // 100 x 40, a local point (120, 10) is outside.
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

// Checks all clipping layouts up the tree, not just the nearest, since an outer one can hide a
// point that an inner one shows. Other nodes are passed over.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* up = getParent(); up; up = up->getParent()) {
        auto* layout = dynamic_cast<Layout*>(up);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

// Starts at the widget itself. Visibility counts for every node on the way up, the enabled flag
// only for widgets.
bool Widget::isAncestorsEnabledAndVisible() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        auto* widget = dynamic_cast<const Widget*>(node);
        if (widget && !widget->isEnabled()) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    for (Node* up = getParent(); up; up = up->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(up)) return widget;
    }
    return nullptr;
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

// `sender` stays the widget that was touched, however far up the call goes, so an override knows
// whose cancelTouch to call.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Cleared before any test, so a takeover in the previous touch does not mute this one.
    touchCancelled_ = false;
    touchBeganPosition_ = touch->getLocation();
    if (!isAncestorsEnabledAndVisible() || !isRunning()) return false;
    if (!hitTest(touchBeganPosition_) || !isClippingParentContainsPoint(touchBeganPosition_)) return false;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    dispatchTouch(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    // Taken over by an enclosing scroll view: it still follows the touch through us.
    if (touchCancelled_) {
        propagate(TouchEventType::MOVED, touch);
        return;
    }
    touchMovePosition_ = touch->getLocation();
    // The pressed look follows the touch out of the widget and back in; onTouchEnded reads this
    // flag to tell a click from a cancel.
    setHighlighted(hitTest(touchMovePosition_));
    propagate(TouchEventType::MOVED, touch);
    if (touchCancelled_) return;  // an enclosing scroll view took the touch over
    dispatchTouch(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (touchCancelled_) {
        propagate(TouchEventType::ENDED, touch);
        return;
    }
    touchEndPosition_ = touch->getLocation();
    propagate(TouchEventType::ENDED, touch);
    // Holds the result of the last began or moved, not a test of the end position. It must be read
    // before the next line clears it.
    const bool inside = highlighted_;
    setHighlighted(false);
    // The widget may have been disabled or hidden by a callback during the touch.
    if (inside && isAncestorsEnabledAndVisible()) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (touchCancelled_) {
        propagate(TouchEventType::CANCELED, touch);
        return;
    }
    propagate(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::cancelTouch() {
    if (touchCancelled_) return;
    // Set before the callback runs, so a nested cancelTouch returns at once and CANCELED is not
    // sent twice.
    touchCancelled_ = true;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::dispatchTouch(TouchEventType type) {
    if (!touchCallback_) return;
    retain();  // the callback may remove this widget
    // Calls a copy, because the callback may install another one and so destroy the function
    // object while it runs.
    auto callback = touchCallback_;
    callback(this, type);
    release();
}

void Widget::releaseUpEvent() {
    // Keeps the widget alive across both callbacks: the ENDED one may remove it, and
    // clickCallback_ is read afterwards.
    retain();
    dispatchTouch(TouchEventType::ENDED);
    if (clickCallback_) {
        auto callback = clickCallback_;
        callback(this);
    }
    release();
}

void Widget::cancelUpEvent() {
    dispatchTouch(TouchEventType::CANCELED);
}

// ---- Size

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdaptWithSize_ = ignore;
    if (ignore) adaptSizeToContent();
}

void Widget::adaptSizeToContent() {
    // Calls Node's version, so adapting to the content does not trigger onSizeChanged.
    if (ignoreContentAdaptWithSize_) Node::setContentSize(getContentNaturalSize());
}

void Widget::setContentSize(const Size& size) {
    // A copy, not a reference, so the old size survives the call below for the comparison.
    Size before = getContentSize();
    Node::setContentSize(size);
    if (before != size) onSizeChanged();
}

// Takes effect at once only with a parent and PositionType::PERCENT already set; otherwise the
// value is stored until updateSizeAndPosition next runs.
void Widget::setPositionPercent(const Vec2& percent) {
    positionPercent_ = percent;
    if (getParent()) updateSizeAndPosition(getParent()->getContentSize());
}

void Widget::setSizePercent(const Vec2& percent) {
    sizePercent_ = percent;
    if (getParent()) updateSizeAndPosition(getParent()->getContentSize());
}

// Percents are fractions: sizePercent_ (0.5, 0.25) in an 800 x 600 parent gives 400 x 150. An
// ABSOLUTE size or position is left alone.
void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (sizeType_ == SizeType::PERCENT) {
        setContentSize(Size(parentSize.width * sizePercent_.x, parentSize.height * sizePercent_.y));
    }
    if (positionType_ == PositionType::PERCENT) {
        setPosition(Vec2(parentSize.width * positionPercent_.x, parentSize.height * positionPercent_.y));
    }
}

// ---- Own children

void Widget::addProtectedChild(Node* child, int localZOrder) {
    if (!child) return;
    protectedChildren_.push_back(child);
    Node::addChild(child, localZOrder);
}

bool Widget::isProtectedChild(const Node* child) const {
    return std::find(protectedChildren_.begin(), protectedChildren_.end(), child) != protectedChildren_.end();
}

// ---- Copies

Widget* Widget::clone() {
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() {
    return Widget::create();
}

void Widget::copySpecialProperties(Widget*) {}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        // Protected children belong to the model's own look, which the copy's kind sets up for
        // itself; cloning them too would double it.
        if (!widget || model->isProtectedChild(child)) continue;
        if (Widget* copy = widget->clone()) addChild(copy, copy->getLocalZOrder());
    }
}

void Widget::copyProperties(Widget* model) {
    // Pictures and texts first: loading them may set the size, which the model's then overrides.
    copySpecialProperties(model);
    // Assigned directly, since ignoreContentAdaptWithSize() would resize the copy at once.
    ignoreContentAdaptWithSize_ = model->ignoreContentAdaptWithSize_;
    setContentSize(model->getContentSize());

    setName(model->getName());
    setTag(model->getTag());
    setUserObject(model->getUserObject());
    setLocalZOrder(model->getLocalZOrder());
    setGlobalZOrder(model->getGlobalZOrder());
    setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setAnchorPoint(model->getAnchorPoint());
    setPosition(model->getPosition());
    setScale(model->getScaleX(), model->getScaleY());
    setRotation(model->getRotation());
    setVisible(model->isVisible());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());

    // Only stored: the copy has no parent to measure against and keeps the model's actual size and
    // position for now.
    positionType_ = model->positionType_;
    positionPercent_ = model->positionPercent_;
    sizeType_ = model->sizeType_;
    sizePercent_ = model->sizePercent_;
    callbackName_ = model->callbackName_;
    touchCallback_ = model->touchCallback_;
    clickCallback_ = model->clickCallback_;
    propagateTouchEvents_ = model->propagateTouchEvents_;
    setSwallowTouches(model->swallowTouches_);
    setTouchEnabled(model->touchEnabled_);
    // These setters refresh the look. highlighted_ is not copied, so cloning a widget in mid-touch
    // does not carry the press over.
    setBright(model->bright_);
    setEnabled(model->enabled_);
}

void Widget::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    // Gathered first, because removeChild changes the list that getChildren() returns.
    std::vector<Node*> leaving;
    for (Node* child : getChildren()) {
        if (!isProtectedChild(child)) leaving.push_back(child);
    }
    for (Node* child : leaving) removeChild(child, cleanup);
}

bool Widget::loadInto(Sprite* renderer, const std::string& name, TextureResType type) {
    if (name.empty()) return false;
    // A nine-slice renderer must learn the picture's own size, or the widget has no hit area.
    if (auto* slices = dynamic_cast<Scale9Sprite*>(renderer)) {
        return type == TextureResType::PLIST ? slices->setImageFrame(name) : slices->setImage(name);
    }
    if (type == TextureResType::PLIST) {
        // Looked up before the renderer is touched, so a missing frame leaves the former picture
        // in place. The image branch below does the same.
        if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            log("ui: no sprite frame \"%s\"", name.c_str());
            return false;
        }
        renderer->setSpriteFrame(name);
        return true;
    }
    if (!TextureCache::getInstance()->addImage(name)) {
        log("ui: no image \"%s\"", name.c_str());
        return false;
    }
    renderer->setTexture(name);
    return true;
}

}  // namespace eng::ui
