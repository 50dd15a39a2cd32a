// The base of the UI widgets: touch handling with began/moved/ended/cancelled callbacks and a
// click on an end inside, hit tests on the world bounds, enabled/bright/highlighted states.
// A hidden or disabled widget (or one under a hidden or disabled widget) takes no touch. The
// images and texts a widget shows are children of its own ("protected": removeAllChildren
// leaves them). Sizes are design points. Owned by its parent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

namespace eng::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };
    enum class PositionType { ABSOLUTE, PERCENT };
    enum class SizeType { ABSOLUTE, PERCENT };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // Registers (or drops) the widget's touch listener, which follows the node's pause state.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return brightStyle_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    // Whether touches also go to the enclosing widgets (a scroll view under a button).
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    void addTouchEventListener(ccWidgetTouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ccWidgetClickCallback callback) { clickCallback_ = std::move(callback); }

    // `worldPoint` inside the widget's content rectangle, in scene coordinates.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when a clipping ancestor (a scroll view, a clipping layout) hides the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // An enclosing widget takes the touch over (a scroll view starting to scroll): this widget
    // gets CANCELED and ignores the rest of the touch.
    void cancelTouch();
    // Called with touches of the widgets inside this one; by default passed further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // The size follows the content (image, text) unless told otherwise.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreContentAdaptWithSize_; }
    void setContentSize(const Size& size) override;
    // Scene-file layout: position and size as fractions of the parent's size.
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return positionPercent_; }
    void setSizeType(SizeType type) { sizeType_ = type; }
    SizeType getSizeType() const { return sizeType_; }
    void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return sizePercent_; }
    // Applies the percent position and size against `parentSize`.
    void updateSizeAndPosition(const Size& parentSize);

    // The nearest enclosing widget, or null.
    Widget* getWidgetParent() const;
    // The node that shows the widget's main image or text.
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return getContentSize(); }

    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }

    // A copy of this widget: the same kind, pictures, texts, placement, state and callbacks,
    // with copies of its widget children (plain nodes and sprites among them are not copied).
    // Timeline tags are shared, so the scene file's timeline plays on the copy too. The copy
    // has no parent and runs no actions; autoreleased.
    Widget* clone();

protected:
    friend class eng::Creator;
    Widget() = default;
    // Each kind makes an empty widget of its own kind and copies what it adds to its base;
    // `model` is always of the same kind.
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);
    // A child that is part of the widget's own look.
    void addProtectedChild(Node* child, int localZOrder = -1);
    bool isProtectedChild(const Node* child) const;
    // Loads a file or a sprite frame into `renderer`; false (with a log line) when missing.
    static bool loadInto(Sprite* renderer, const std::string& name, TextureResType type);

    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}
    // The size of what the widget shows, used while the size adapts to the content.
    virtual Size getContentNaturalSize() const { return getContentSize(); }
    void adaptSizeToContent();

    void dispatchTouch(TouchEventType type);
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void propagate(TouchEventType type, Touch* touch);

    bool ignoreContentAdaptWithSize_ = false;

private:
    void copyProperties(Widget* model);
    void updateBrightState();
    bool isAncestorsEnabledAndVisible() const;

    EventListenerTouchOneByOne* touchListener_ = nullptr;  // retained while touch is enabled
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchCancelled_ = false;
    BrightStyle brightStyle_ = BrightStyle::NORMAL;
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
    PositionType positionType_ = PositionType::ABSOLUTE;
    Vec2 positionPercent_;
    SizeType sizeType_ = SizeType::ABSOLUTE;
    Vec2 sizePercent_;
    std::vector<Node*> protectedChildren_;  // non-owning: they are children
    std::string callbackName_;
};

}  // namespace eng::ui
