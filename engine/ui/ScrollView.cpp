/*
 * Moves an inner container behind a clipped view and builds a list and a pager on top of that.
 * Touches, edge jumps and timed scrolls all work out a target position, clamp it to the range
 * given by minimumPosition and maximumPosition, move inner_ and then report through notify.
 * ListView and PageView keep their own ordered vectors of widgets beside the container's children,
 * drop entries that have left it before using them, and lay out again after a change. Positions
 * have their origin at the bottom left, so the top of the content shows at the lowest y.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace eng::ui {

namespace {
// Marks the timed scroll among the actions on inner_, so that it can be found and stopped without
// touching others.
constexpr int kAutoScrollTag = 0x5C01;
}

// ---- ScrollView

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    inner_->setPropagateTouchEvents(true);
    // Has to be a protected child: addChild is overridden to forward to inner_, so it would try to
    // add the container to itself.
    addProtectedChild(inner_, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // inner_ is null until init has created it, so an earlier size change has nothing to fit. Once
    // a size was set explicitly it is kept, and only the position is worked out again for the new
    // view.
    if (inner_) applyInnerSize(innerSized_ ? inner_->getContentSize() : getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    innerSized_ = true;
    applyInnerSize(size);
}

// Keeps the top edge in place while the height changes, because y is the bottom of the container.
// With a view 100 high and a container 300 high at y -200, the top is at 100; growing to 400 gives
// y -300 and the same top. The result is clamped, so a container that shrinks does not stay beyond
// the edge.
void ScrollView::applyInnerSize(const Size& size) {
    const Size old = inner_->getContentSize();
    Size fitted(std::max(0.0f, size.width), std::max(0.0f, size.height));
    // A container that never had a size starts with its top at the view's top.
    float top = old == Size::ZERO ? getContentSize().height : inner_->getPositionY() + old.height;
    inner_->setContentSize(fitted);
    inner_->setPosition(clampPosition(Vec2(inner_->getPositionX(), top - fitted.height)));
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

// Takes the position as given, without clamping, and reports the move but no edges.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    inner_->setPosition(position);
    notify(EventType::CONTAINER_MOVED);
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

// The position that shows the top right of the content. For a view 100 high, content of 300 gives
// y -200, while content of 40 gives y 60, which holds short content against the top.
Vec2 ScrollView::minimumPosition() const {
    const Size view = getContentSize();
    const Size content = inner_->getContentSize();
    return Vec2(std::min(0.0f, view.width - content.width), view.height - content.height);
}

Vec2 ScrollView::maximumPosition() const {
    // Never below the minimum, as std::clamp requires. For content shorter than the view both y
    // limits are equal, so it cannot move vertically.
    return Vec2(0, std::max(0.0f, minimumPosition().y));
}

Vec2 ScrollView::clampPosition(const Vec2& position) const {
    const Vec2 low = minimumPosition(), high = maximumPosition();
    return Vec2(std::clamp(position.x, low.x, high.x), std::clamp(position.y, low.y, high.y));
}

void ScrollView::notify(EventType type) {
    if (!callback_) return;
    // The callback may drop the last other reference to this view, so it is held until the call
    // returns. The function is copied because the callback may also install another listener,
    // which would replace callback_ while it runs.
    retain();
    auto callback = callback_;
    callback(this, type);
    release();
}

// Content that fits the view touches both ends at once, so top and bottom, or left and right, are
// both reported. NONE and BOTH check both axes.
void ScrollView::notifyEdges() {
    const Vec2 low = minimumPosition(), high = maximumPosition();
    const Vec2 at = inner_->getPosition();
    if (direction_ != Direction::HORIZONTAL) {
        if (at.y <= low.y) notify(EventType::SCROLL_TO_TOP);
        if (at.y >= high.y) notify(EventType::SCROLL_TO_BOTTOM);
    }
    if (direction_ != Direction::VERTICAL) {
        if (at.x >= 0) notify(EventType::SCROLL_TO_LEFT);
        if (at.x <= low.x) notify(EventType::SCROLL_TO_RIGHT);
    }
}

// The common path of the scrollTo, jumpTo and page turning methods. A time of zero or less moves
// at once and sends CONTAINER_MOVED, then the edges, then done. A longer time runs an action that
// sends AUTOSCROLL_ENDED, the edges and done when it arrives. A move stopped on the way reaches
// none of these, so done must not be relied on for cleanup.
void ScrollView::moveInnerTo(const Vec2& target, float time, bool attenuated, std::function<void()> done) {
    // Two timed moves running together would both set the position of inner_.
    stopAutoScroll();
    Vec2 to = clampPosition(target);
    if (time <= 0) {
        inner_->setPosition(to);
        notify(EventType::CONTAINER_MOVED);
        notifyEdges();
        if (done) done();
        return;
    }
    ActionInterval* move = MoveTo::create(time, to);
    if (attenuated) move = EaseOut::create(move, 2.0f);
    auto* sequence = Sequence::create(move, CallFunc::create([this, done] {
                                          notify(EventType::AUTOSCROLL_ENDED);
                                          notifyEdges();
                                          if (done) done();
                                      }),
                                      nullptr);
    sequence->setTag(kAutoScrollTag);
    inner_->runAction(sequence);
}

bool ScrollView::isAutoScrolling() const {
    return inner_->getActionByTag(kAutoScrollTag) != nullptr;
}

void ScrollView::stopAutoScroll() {
    inner_->stopActionByTag(kAutoScrollTag);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    // The lowest y is the top: lowering the container brings its upper end into view.
    moveInnerTo(Vec2(inner_->getPositionX(), minimumPosition().y), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    moveInnerTo(Vec2(inner_->getPositionX(), maximumPosition().y), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    moveInnerTo(Vec2(0, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    moveInnerTo(Vec2(minimumPosition().x, inner_->getPositionY()), time, attenuated);
}

// Runs from the top, which is the low end, to the bottom. With a view 100 high and content of 300,
// y ranges from -200 to 0, so 25 percent gives -200 + 200 * 0.25 = -150.
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    float fraction = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    const float low = minimumPosition().y, high = maximumPosition().y;
    moveInnerTo(Vec2(inner_->getPositionX(), low + (high - low) * fraction), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    float fraction = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // The left end is x 0, so the fraction scales the minimum alone: a minimum of -200 at 25
    // percent gives -50.
    moveInnerTo(Vec2(minimumPosition().x * fraction, inner_->getPositionY()), time, attenuated);
}

// A time of 0 takes the immediate branch of moveInnerTo, so the jumps finish before they return.
void ScrollView::jumpToTop() { scrollToTop(0, false); }
void ScrollView::jumpToBottom() { scrollToBottom(0, false); }
void ScrollView::jumpToLeft() { scrollToLeft(0, false); }
void ScrollView::jumpToRight() { scrollToRight(0, false); }
void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }

// Drops the axes the direction does not allow, then clamps. A drag against an edge that changes
// nothing sends no events, so edge events are not repeated for every touch move there.
void ScrollView::scrollBy(const Vec2& delta) {
    Vec2 step = delta;
    if (direction_ == Direction::VERTICAL || direction_ == Direction::NONE) step.x = 0;
    if (direction_ == Direction::HORIZONTAL || direction_ == Direction::NONE) step.y = 0;
    Vec2 to = clampPosition(inner_->getPosition() + step);
    if (to == inner_->getPosition()) return;
    inner_->setPosition(to);
    notify(EventType::SCROLLING);
    notify(EventType::CONTAINER_MOVED);
    notifyEdges();
}

// ---- Children go to the inner container

void ScrollView::addChild(Node* child, int localZOrder) {
    inner_->addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Content lives one level down; a child with another parent is left to the base class.
    if (child && child->getParent() == inner_) {
        inner_->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildren() {
    // Goes through the virtual method, so a ListView also clears its items.
    removeAllChildrenWithCleanup(true);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

const std::vector<Node*>& ScrollView::getItemsAndContent() const {
    return inner_->getChildren();
}

// ---- Dragging

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    stopAutoScroll();
    // A touch on the view itself drags from the first move, without the threshold used for touches
    // on children.
    dragging_ = true;
    touchStart_ = lastTouch_ = touch->getLocation();
    notify(EventType::SCROLLING_BEGAN);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!dragging_) return;
    scrollBy(touch->getLocation() - lastTouch_);
    lastTouch_ = touch->getLocation();
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (dragging_) {
        dragging_ = false;
        notify(EventType::SCROLLING_ENDED);
        onDragEnded();
    }
}

// Settles the drag like a normal end, so a PageView does not stop between two pages, but sends no
// SCROLLING_ENDED.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (dragging_) {
        dragging_ = false;
        onDragEnded();
    }
}

// Follows a touch that belongs to a child and takes it over once it has moved far enough along the
// scrolling axis. Until then dragging_ is false and the child keeps its touch, so taps still work
// inside the view.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    const Vec2 at = touch->getLocation();
    switch (type) {
        case TouchEventType::BEGAN:
            stopAutoScroll();
            childTouch_ = true;
            dragging_ = false;
            touchStart_ = lastTouch_ = at;
            break;
        case TouchEventType::MOVED: {
            if (!childTouch_) break;
            if (!dragging_) {
                Vec2 moved = at - touchStart_;
                float along = direction_ == Direction::VERTICAL     ? std::fabs(moved.y)
                              : direction_ == Direction::HORIZONTAL ? std::fabs(moved.x)
                                                                    : moved.length();
                // In a vertical view a move of (12, 5) counts as 5 and stays with the child, while
                // (12, 8) starts a scroll. Leaving here keeps lastTouch_ at the start, so the
                // first scroll step covers the whole distance moved so far, threshold included.
                if (direction_ == Direction::NONE || along <= kDragThreshold) break;
                dragging_ = true;
                notify(EventType::SCROLLING_BEGAN);
                // The child must give up its touch, or releasing the finger after a scroll could
                // still count as a click on it.
                if (sender != this) sender->cancelTouch();
            }
            scrollBy(at - lastTouch_);
            lastTouch_ = at;
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (dragging_) {
                dragging_ = false;
                notify(EventType::SCROLLING_ENDED);
                onDragEnded();
            }
            childTouch_ = false;
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

// ---- ListView

ListView* ListView::create() {
    return createAutoreleased<ListView>();
}

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::addChild(Node* child, int localZOrder) {
    // Only widgets become items. Other nodes are put into the container but are neither stacked
    // nor counted in its size.
    auto* item = dynamic_cast<Widget*>(child);
    if (!item) {
        log("ListView::addChild: items must be widgets; %s is added as plain content",
            child ? child->getDescription().c_str() : "null");
        ScrollView::addChild(child, localZOrder);
        return;
    }
    ScrollView::addChild(item, localZOrder);
    // The item is listed only if the container really took it, since pruneItems would drop any
    // other entry.
    if (item->getParent() != inner_) return;
    items_.push_back(item);
    doLayout();
}

void ListView::pushBackCustomItem(Widget* item) {
    addChild(item, 0);
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    // Calls the base class, because this class's own addChild would also append the item to the
    // end of items_.
    ScrollView::addChild(item, 0);
    if (item->getParent() != inner_) return;
    // An index out of range goes to the nearest end: -1 inserts first, a large one last. The order
    // of items_, not that of the container's children, decides where items are placed.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size()));
    items_.insert(items_.begin() + index, item);
    doLayout();
}

void ListView::removeChild(Node* child, bool cleanup) {
    auto it = std::find(items_.begin(), items_.end(), child);
    // Erased before the removal, which may destroy the child and leave a dangling pointer in
    // items_.
    if (it != items_.end()) items_.erase(it);
    ScrollView::removeChild(child, cleanup);
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    if (Widget* item = getItem(index)) removeChild(item, true);
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(static_cast<ssize_t>(items_.size()) - 1);
}

void ListView::removeAllItems() {
    removeAllChildrenWithCleanup(true);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    items_.clear();
    selected_ = -1;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

// Const so that the getters can call it; items_ is mutable for this reason. It compares pointers
// and never reads through them, as an item that left the container may already be destroyed. The
// cost grows with items times children.
void ListView::pruneItems() const {
    const auto& children = inner_->getChildren();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](Widget* item) {
                                    return std::find(children.begin(), children.end(), item) == children.end();
                                }),
                 items_.end());
}

const std::vector<Widget*>& ListView::getItems() const {
    pruneItems();
    return items_;
}

// Negative and too large indexes give null, which removeItem relies on to ignore them.
Widget* ListView::getItem(ssize_t index) const {
    pruneItems();
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
    pruneItems();
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : it - items_.begin();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

// Measures the items, sizes the container to fit, then places them one after another. Three items
// 50 high with a margin of 10 need 50 * 3 + 10 * 2 = 170, and their bottoms land at 120, 60 and 0.
// Every direction except HORIZONTAL stacks downwards. Bounding boxes are used so that scaled items
// take the room they really cover.
void ListView::doLayout() {
    if (!inner_) return;
    pruneItems();
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Size size = items_[i]->getBoundingBox().size;
        total += (vertical ? size.height : size.width) + (i > 0 ? margin_ : 0);
    }
    const Size view = getContentSize();
    // Has to come before the placing, since a vertical list counts down from the container's
    // height. The call also keeps the top edge where it was, so adding an item does not scroll the
    // list back.
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    const Size content = inner_->getContentSize();
    float cursor = vertical ? content.height : 0;
    for (Widget* item : items_) {
        Size size = item->getBoundingBox().size;
        Vec2 anchor = item->getAnchorPoint();
        float x, y;
        if (vertical) {
            cursor -= size.height;
            // setPosition places the anchor point, so the anchor's share of the size is added to
            // the item's lower left corner.
            y = cursor + anchor.y * size.height;
            // A gravity that does not fit the axis, such as TOP in a vertical list, centres the
            // item. In content 200 wide, an item of 80 anchored at 0.5 gets x 60 + 40 = 100.
            x = gravity_ == Gravity::LEFT    ? anchor.x * size.width
                : gravity_ == Gravity::RIGHT ? content.width - size.width + anchor.x * size.width
                                             : (content.width - size.width) / 2 + anchor.x * size.width;
            cursor -= margin_;
        } else {
            x = cursor + anchor.x * size.width;
            y = gravity_ == Gravity::BOTTOM ? anchor.y * size.height
                : gravity_ == Gravity::TOP  ? content.height - size.height + anchor.y * size.height
                                            : (content.height - size.height) / 2 + anchor.y * size.height;
            cursor += size.width + margin_;
        }
        item->setPosition(x, y);
    }
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The item that holds the touched widget.
    Widget* item = nullptr;
    // The touched widget may lie deep inside an item, so the parents are searched up to the list
    // itself.
    for (Node* node = sender; node && node != this; node = node->getParent()) {
        auto it = std::find(items_.begin(), items_.end(), node);
        if (it != items_.end()) {
            item = *it;
            break;
        }
    }
    if (item && type == TouchEventType::BEGAN) {
        selected_ = getIndex(item);
        // The selection is stored first, so the listener can read it with getCurSelectedIndex.
        if (listCallback_) listCallback_(this, EventType::ON_SELECTED_ITEM_START);
    } else if (item && type == TouchEventType::ENDED && !dragging_) {
        if (listCallback_) listCallback_(this, EventType::ON_SELECTED_ITEM_END);
    }
    ScrollView::interceptTouchEvent(type, sender, touch);
}

// ---- PageView

PageView* PageView::create() {
    return createAutoreleased<PageView>();
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    return true;
}

void PageView::addPage(Widget* page) {
    insertPage(page, static_cast<int>(pages_.size()));
}

void PageView::insertPage(Widget* page, int index) {
    if (!page) return;
    ScrollView::addChild(page, 0);
    if (page->getParent() != inner_) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    pages_.insert(pages_.begin() + index, page);
    // The first page becomes the current one; -1 means there are no pages.
    if (current_ < 0) current_ = 0;
    layoutPages();
}

void PageView::removePage(Widget* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    ScrollView::removeChild(page, true);
    // Removing the last of three pages while it is current moves current_ from 2 to 1; removing
    // the only page gives -1.
    if (current_ >= static_cast<ssize_t>(pages_.size())) current_ = static_cast<ssize_t>(pages_.size()) - 1;
    layoutPages();
}

void PageView::removePageAtIndex(ssize_t index) {
    if (Widget* page = getItem(index)) removePage(page);
}

void PageView::removeAllPages() {
    pages_.clear();
    current_ = -1;
    ScrollView::removeAllChildrenWithCleanup(true);
    layoutPages();
}

void PageView::prunePages() const {
    const auto& children = inner_->getChildren();
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                                [&](Widget* page) {
                                    return std::find(children.begin(), children.end(), page) == children.end();
                                }),
                 pages_.end());
}

const std::vector<Widget*>& PageView::getPages() const {
    prunePages();
    return pages_;
}

Widget* PageView::getItem(ssize_t index) const {
    prunePages();
    if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) return nullptr;
    return pages_[static_cast<size_t>(index)];
}

void PageView::onSizeChanged() {
    ScrollView::onSizeChanged();
    // Page widths and offsets depend on the view's width, so the pages and the current position
    // are worked out again.
    layoutPages();
}

// Gives every page the view's size and sets them side by side, then puts the container on the
// current page without sending events. In a view 320 wide, page 2 starts at x 640 and is shown
// with the container at -640. With no pages, the container still keeps the width of one.
void PageView::layoutPages() {
    if (!inner_) return;
    prunePages();
    // Pruning may have shortened the list, so the index is brought back into range here too.
    if (current_ >= static_cast<ssize_t>(pages_.size())) current_ = static_cast<ssize_t>(pages_.size()) - 1;
    const Size view = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Widget* page = pages_[i];
        page->setContentSize(view);
        Vec2 anchor = page->getAnchorPoint();
        page->setPosition(view.width * i + anchor.x * view.width, anchor.y * view.height);
    }
    setInnerContainerSize(Size(view.width * std::max<size_t>(1, pages_.size()), view.height));
    if (current_ >= 0) inner_->setPosition(Vec2(-view.width * current_, 0));
}

// Moves at once and sends the scroll view's events, but not TURNING.
void PageView::setCurrentPageIndex(ssize_t index) {
    if (pages_.empty()) return;
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(pages_.size()) - 1);
    current_ = index;
    moveInnerTo(Vec2(-getContentSize().width * index, 0), 0, false);
}

void PageView::scrollToPage(ssize_t index) {
    turnTo(index, kTurnTime);
}

void PageView::turnTo(ssize_t index, float time) {
    if (pages_.empty()) return;
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(pages_.size()) - 1);
    const ssize_t before = current_;
    // Set before the move starts, so getCurrentPageIndex gives the target page while the turn is
    // still running.
    current_ = index;
    moveInnerTo(Vec2(-getContentSize().width * index, 0), time, true, [this, before, index] {
        // Reported on arrival, and only for a real change: sliding back to the same page or a turn
        // that is stopped on the way stays silent.
        if (before != index && pageCallback_) pageCallback_(this, EventType::TURNING);
    });
}

// Turns by one page at most, however long the drag. With a width of 320 and page 1 current, a
// container at -400 is 80 past its place; that is more than 320 * 0.2 = 64, so page 2 follows.
// Shorter drags slide back to the current page.
void PageView::onDragEnded() {
    if (pages_.empty()) return;
    const float width = getContentSize().width;
    // How far the drag carried us past the current page (positive: towards later pages).
    const float offset = -inner_->getPositionX() - width * current_;
    ssize_t target = current_;
    if (offset > width * kTurnFraction) ++target;
    if (offset < -width * kTurnFraction) --target;
    // Past the first or last page the target is clamped in turnTo, which brings the current page
    // back.
    turnTo(target, kTurnTime);
}

// ---- Copies

Widget* ScrollView::createCloneInstance() {
    return ScrollView::create();
}

// The model must be a ScrollView, as the cast is not checked. Touch state and a running scroll are
// not taken over.
void ScrollView::copySpecialProperties(Widget* widget) {
    Layout::copySpecialProperties(widget);
    auto* model = static_cast<ScrollView*>(widget);
    direction_ = model->direction_;
    bounceEnabled_ = model->bounceEnabled_;
    inertiaEnabled_ = model->inertiaEnabled_;
    scrollBarEnabled_ = model->scrollBarEnabled_;
    callback_ = model->callback_;
    innerSized_ = model->innerSized_;
    inner_->setContentSize(model->inner_->getContentSize());
}

void ScrollView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = static_cast<ScrollView*>(widget);
    // Content that is not a widget cannot be cloned here and is left out of the copy.
    for (Node* child : model->inner_->getChildren()) {
        auto* content = dynamic_cast<Widget*>(child);
        if (!content) continue;
        if (Widget* copy = content->clone()) addChild(copy, copy->getLocalZOrder());
    }
    // Done after the children are added and without clamping, so the copy shows the same part of
    // the content as the model.
    inner_->setPosition(model->inner_->getPosition());
}

// Each class returns its own type, which the casts in the copying methods depend on.
Widget* ListView::createCloneInstance() {
    return ListView::create();
}

void ListView::copySpecialProperties(Widget* widget) {
    ScrollView::copySpecialProperties(widget);
    auto* model = static_cast<ListView*>(widget);
    margin_ = model->margin_;
    gravity_ = model->gravity_;
    listCallback_ = model->listCallback_;
}

void ListView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = static_cast<ListView*>(widget);
    // Copies the items in list order, which can differ from the order of the container's children
    // after an insert.
    for (Widget* item : model->getItems()) {
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
    }
    // Each added item lays the list out again and may move the container, so the model's scroll
    // position is set last.
    inner_->setPosition(model->inner_->getPosition());
}

Widget* PageView::createCloneInstance() {
    return PageView::create();
}

void PageView::copySpecialProperties(Widget* widget) {
    ScrollView::copySpecialProperties(widget);
    pageCallback_ = static_cast<PageView*>(widget)->pageCallback_;
}

void PageView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = static_cast<PageView*>(widget);
    for (Widget* page : model->getPages()) {
        if (Widget* copy = page->clone()) addPage(copy);
    }
    // Needs the pages in place, because the index is clamped to their number. With none, the call
    // returns at once and current_ stays -1.
    setCurrentPageIndex(model->current_);
}

}  // namespace eng::ui
