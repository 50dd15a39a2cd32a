// Scrolling containers. ScrollView: content in an inner container that can be larger than the
// view; dragging moves it (clamped to the edges), and it can scroll to an edge or a percent
// over time. Children added to the view go to the inner container. ListView: a scroll view
// whose children are items stacked from the top (or the left) with a margin. PageView: pages
// side by side, one view wide, turned by a drag or by scrollToPage. Times are seconds.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Layout.h"

namespace eng::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;
    // A drag on a child farther than this (points) becomes a scroll and cancels the child's touch.
    static constexpr float kDragThreshold = 7.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_; }
    // Kept as given (an empty list may have a height of 0); content smaller than the view sits
    // at its top-left. The top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    // 0 is the top (or the left), 100 the bottom (or the right).
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    bool isAutoScrolling() const;
    void stopAutoScroll();

    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void addEventListener(ccScrollViewCallback callback) { callback_ = std::move(callback); }

    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    // The content: the inner container's children.
    const std::vector<Node*>& getItemsAndContent() const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    friend class eng::Creator;
    ScrollView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onSizeChanged() override;
    // The inner container's lowest and highest allowed positions.
    Vec2 minimumPosition() const;
    Vec2 maximumPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    void moveInnerTo(const Vec2& target, float time, bool attenuated, std::function<void()> done = nullptr);
    virtual void scrollBy(const Vec2& delta);
    virtual void onDragEnded() {}
    void notify(EventType type);
    void notifyEdges();

    Layout* inner_ = nullptr;  // non-owning: a protected child
    Direction direction_ = Direction::VERTICAL;
    bool dragging_ = false;
    bool childTouch_ = false;  // following a touch that began on a child
    Vec2 touchStart_;
    Vec2 lastTouch_;

private:
    void applyInnerSize(const Size& size);
    bool innerSized_ = false;  // until set, the inner container follows the view's size
    bool bounceEnabled_ = false;
    bool inertiaEnabled_ = true;
    bool scrollBarEnabled_ = true;
    ccScrollViewCallback callback_;
};

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const;
    ssize_t getIndex(Widget* item) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    // Places the items again (after their sizes changed).
    void doLayout() override;
    void refreshView() { doLayout(); }
    void forceDoLayout() { doLayout(); }
    ssize_t getCurSelectedIndex() const { return selected_; }
    void addEventListener(ccListViewCallback callback) { listCallback_ = std::move(callback); }
    using ScrollView::addEventListener;

    using ScrollView::addChild;
    // Children added to a list view become its last items.
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    friend class eng::Creator;
    ListView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

private:
    // Drops items that left the inner container by another way (removeFromParent).
    void pruneItems() const;
    mutable std::vector<Widget*> items_;  // non-owning: children of the inner container
    float margin_ = 0;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
    ssize_t selected_ = -1;
    ccListViewCallback listCallback_;
};

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;
    // A drag farther than this fraction of the width turns the page.
    static constexpr float kTurnFraction = 0.2f;
    static constexpr float kTurnTime = 0.3f;

    static PageView* create();
    bool init() override;

    // Pages take the view's size.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const std::vector<Widget*>& getItems() const { return getPages(); }
    const std::vector<Widget*>& getPages() const;
    Widget* getItem(ssize_t index) const;
    ssize_t getCurrentPageIndex() const { return current_; }
    // Jumps there at once.
    void setCurrentPageIndex(ssize_t index);
    // Turns there over kTurnTime seconds.
    void scrollToPage(ssize_t index);
    void scrollToItem(ssize_t index) { scrollToPage(index); }
    void addEventListener(ccPageViewCallback callback) { pageCallback_ = std::move(callback); }
    using ScrollView::addEventListener;

protected:
    friend class eng::Creator;
    PageView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onSizeChanged() override;
    void onDragEnded() override;

private:
    void layoutPages();
    void turnTo(ssize_t index, float time);
    // Drops pages that left the inner container by another way (removeFromParent).
    void prunePages() const;
    mutable std::vector<Widget*> pages_;  // non-owning: children of the inner container
    ssize_t current_ = -1;
    ccPageViewCallback pageCallback_;
};

}  // namespace eng::ui
