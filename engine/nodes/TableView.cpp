/*
 * Keeps child cells only for the rows in view and reuses the ones that scroll out. reloadData()
 * asks the data source for the count and sizes and turns them into running start positions;
 * layout, placing and hit testing all read those. Each change of offset goes through
 * setContentOffset(), which clamps it, moves the container and calls layoutCells() to recycle rows
 * that left and fetch rows that came in. Touches either drag that offset or, if they stay within
 * the slop, become taps for the delegate. Recycled cells wait in a queue that holds its own
 * reference to each.
 */
#include "engine/nodes/TableView.h"

#include <algorithm>

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

namespace eng {

namespace {
constexpr size_t kMaxFreedCells = 64;
}

TableViewCell* TableViewCell::create() {
    return createAutoreleased<TableViewCell>();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    TableView* table =
        createWith<TableView>([&](TableView& made) { return made.initWithViewSize(viewSize, container); });
    if (!table) return nullptr;
    // The source has to be set first, since reloadData() counts zero rows without one. The
    // delegate is not set yet, so it hears nothing of this first load.
    table->setDataSource(dataSource);
    table->reloadData();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    container_ = container ? container : Node::create();
    container_->setPosition(Vec2::ZERO);
    addChild(container_);
    setViewSize(viewSize);
    return true;
}

TableView::~TableView() {
    // Only queued cells carry a reference taken by the table; those in use belong to the container
    // as its children.
    for (TableViewCell* cell : cellsFreed_) cell->release();
}

void TableView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
}

// A change with cells on show reloads, which also returns to the first row. With none on show the
// order is just stored for the next reload.
void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    if (!cellsUsed_.empty()) reloadData();
}

void TableView::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

// The lowest position the container may take, with its scale counted. For a view 100 high and
// content 300 high, y is 100 - 300 = -200, so scrolling runs from -200 to 0. A positive value
// means the content is smaller than the view.
Vec2 TableView::minContainerOffset() const {
    const Size& c = container_->getContentSize();
    return Vec2(viewSize_.width - c.width * container_->getScaleX(), viewSize_.height - c.height * container_->getScaleY());
}

Vec2 TableView::maxContainerOffset() const { return Vec2::ZERO; }

Vec2 TableView::getContentOffset() const { return container_->getPosition(); }

void TableView::setContentOffset(const Vec2& offset, bool) {
    Vec2 lo = minContainerOffset();
    // Content smaller than the view does not scroll: it stays where its fill order puts it.
    float y = lo.y > 0 ? (fillOrder_ == VerticalFillOrder::TOP_DOWN ? lo.y : 0.0f) : std::clamp(offset.y, lo.y, 0.0f);
    float x = lo.x > 0 ? 0.0f : std::clamp(offset.x, lo.x, 0.0f);
    if (direction_ == Direction::VERTICAL) x = 0;
    if (direction_ == Direction::HORIZONTAL) y = 0;
    Vec2 clamped(x, y);
    bool moved = clamped != container_->getPosition();
    container_->setPosition(clamped);
    // Runs even when the position did not change, because reloadData() relies on it to make the
    // cells. The delegate is told afterwards, so it finds the cells of the new position.
    layoutCells();
    if (moved && delegate_) delegate_->scrollViewDidScroll(this);
}

void TableView::reloadData() {
    // Walks a copy, since recycle() erases from cellsUsed_.
    for (TableViewCell* cell : std::vector<TableViewCell*>(cellsUsed_)) recycle(cell);
    cellsUsed_.clear();
    cellCount_ = dataSource_ ? std::max<ptrdiff_t>(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    sizes_.assign(cellCount_, Size::ZERO);
    // One entry more than there are rows, so the last one is the total length. Heights 40 and 60
    // give 0, 40, 100.
    starts_.assign(cellCount_ + 1, 0);
    float across = 0;
    for (ptrdiff_t i = 0; i < cellCount_; ++i) {
        sizes_[i] = dataSource_->tableCellSizeForIndex(this, i);
        starts_[i + 1] = starts_[i] + (vertical() ? sizes_[i].height : sizes_[i].width);
        across = std::max(across, vertical() ? sizes_[i].width : sizes_[i].height);
    }
    float length = starts_[cellCount_];
    container_->setContentSize(vertical() ? Size(std::max(across, viewSize_.width), length)
                                          : Size(length, std::max(across, viewSize_.height)));
    // The first cell in view: the top for a top-down list, else the start.
    Vec2 start = vertical() && fillOrder_ == VerticalFillOrder::TOP_DOWN ? Vec2(0, minContainerOffset().y) : Vec2::ZERO;
    setContentOffset(start);
}

// The y axis points up, so top-down rows are measured from the container's top. With starts 0, 40,
// 100 and height 100, row 0 sits at 100 - 40 = 60 and row 1 at 0.
Vec2 TableView::cellOrigin(ptrdiff_t idx) const {
    if (!vertical()) return Vec2(starts_[idx], 0);
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
        return Vec2(0, container_->getContentSize().height - starts_[idx + 1]);
    }
    return Vec2(0, starts_[idx]);
}

ptrdiff_t TableView::indexAt(float along) const {
    // The cell whose span [start, next start) holds `along` in fill order.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), along);
    ptrdiff_t idx = static_cast<ptrdiff_t>(it - starts_.begin()) - 1;
    return std::clamp<ptrdiff_t>(idx, 0, std::max<ptrdiff_t>(0, cellCount_ - 1));
}

void TableView::recycle(TableViewCell* cell) {
    // The delegate hears first, while the cell still has its index and its parent; reset() clears
    // the index below.
    if (delegate_) delegate_->tableCellWillRecycle(this, cell);
    // Taken before removal, which could otherwise destroy the cell. This reference then becomes
    // the queue's.
    cell->retain();
    container_->removeChild(cell, true);
    cell->reset();
    if (cellsFreed_.size() < kMaxFreedCells) cellsFreed_.push_back(cell);
    else cell->release();  // a data source that never dequeues must not make the queue grow
    cellsUsed_.erase(std::remove(cellsUsed_.begin(), cellsUsed_.end(), cell), cellsUsed_.end());
    // touchedCell_ owns nothing, so it must not outlast the cell's time in view. A touch whose
    // cell is recycled ends without a tap.
    if (touchedCell_ == cell) touchedCell_ = nullptr;
}

// The cell that has waited longest comes out first.
TableViewCell* TableView::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    TableViewCell* cell = cellsFreed_.front();
    cellsFreed_.erase(cellsFreed_.begin());
    cell->autorelease();  // hands the queue's reference to the caller's frame
    return cell;
}

TableViewCell* TableView::cellAtIndex(ptrdiff_t idx) const {
    for (TableViewCell* cell : cellsUsed_) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(ptrdiff_t idx) {
    if (idx < 0 || idx >= cellCount_ || !dataSource_) return;
    // Recycled before the data source is asked, so the old cell is already in the queue for
    // dequeueCell().
    if (TableViewCell* old = cellAtIndex(idx)) recycle(old);
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    // A null leaves the row empty; layoutCells() asks for it again on its next pass while the row
    // is in view.
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(cellOrigin(idx));
    if (!cell->getParent()) container_->addChild(cell);
    if (std::find(cellsUsed_.begin(), cellsUsed_.end(), cell) == cellsUsed_.end()) cellsUsed_.push_back(cell);
}

void TableView::layoutCells() {
    if (cellCount_ == 0 || !dataSource_) return;
    // The span of the container in view, along the scrolling axis, in fill order.
    Vec2 offset = container_->getPosition();
    float viewStart = vertical() ? -offset.y : -offset.x;
    float viewLength = vertical() ? viewSize_.height : viewSize_.width;
    float total = starts_[cellCount_];
    float from = viewStart, to = viewStart + viewLength;
    // Top-down rows count from the top while the offset counts from the bottom, so the span is
    // mirrored. With height 300, view 100 and offset -200, viewStart is 200 and the span becomes 0
    // to 100, the first rows.
    if (vertical() && fillOrder_ == VerticalFillOrder::TOP_DOWN) {
        float height = container_->getContentSize().height;
        from = height - (viewStart + viewLength);
        to = height - viewStart;
    }
    from = std::max(0.0f, from);
    to = std::min(total, to);
    ptrdiff_t first = indexAt(from);
    // The small step back keeps out a row that starts exactly where the view ends: with rows of 50
    // and a span of 0 to 100, the last is row 1, not row 2. An empty span puts last below first,
    // so every cell is recycled and none is made.
    ptrdiff_t last = to <= from ? first - 1 : indexAt(std::max(from, to - 1e-3f));
    for (TableViewCell* cell : std::vector<TableViewCell*>(cellsUsed_)) {
        if (cell->getIdx() < first || cell->getIdx() > last) recycle(cell);
    }
    for (ptrdiff_t i = first; i <= last; ++i) {
        if (!cellAtIndex(i)) updateCellAtIndex(i);
    }
}

void TableView::onEnter() {
    Node::onEnter();
    // Entering the tree again must not register a second listener.
    if (listener_) return;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow_);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch, false); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchEnded(touch, true); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener_ = listener;
}

TableViewCell* TableView::cellUnder(const Vec2& worldPoint) const {
    Vec2 inContainer = container_->convertToNodeSpace(worldPoint);
    for (TableViewCell* cell : cellsUsed_) {
        ptrdiff_t i = cell->getIdx();
        // Tests the row's box from the data source's sizes, not the cell node's own size. The
        // point is in container space, so the scroll offset is already accounted for.
        Rect box(cellOrigin(i), sizes_[i]);
        if (box.containsPoint(inContainer)) return cell;
    }
    return nullptr;
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!touchEnabled_ || !isVisible()) return false;
    // A table under a hidden ancestor takes no touches, even if its own flag says visible.
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2::ZERO, viewSize_).containsPoint(local)) return false;
    dragging_ = false;
    touchMoved_ = false;
    touchedCell_ = cellUnder(touch->getLocation());
    if (touchedCell_ && delegate_) delegate_->tableCellHighlight(this, touchedCell_);
    // The touch is claimed even where no cell lies, so a drag can start from a gap.
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    Vec2 travelled = touch->getLocation() - touch->getStartLocation();
    // Once a touch has travelled 8 points it stays a scroll, even if it comes back to its start.
    if (!touchMoved_ && travelled.length() < kTapSlop) return;
    if (!touchMoved_ && touchedCell_ && delegate_) delegate_->tableCellUnhighlight(this, touchedCell_);
    touchMoved_ = true;
    dragging_ = true;
    touchedCell_ = nullptr;
    // Both points are converted first, so the drag is measured in the table's own units when it or
    // an ancestor is scaled.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    if (direction_ == Direction::VERTICAL) delta.x = 0;
    if (direction_ == Direction::HORIZONTAL) delta.y = 0;
    setContentOffset(getContentOffset() + delta);
}

void TableView::onTouchEnded(Touch*, bool cancelled) {
    TableViewCell* cell = touchedCell_;
    touchedCell_ = nullptr;
    dragging_ = false;
    // A scroll has already unhighlighted its cell in onTouchMoved(), so nothing is left to report.
    // A cancelled touch gets past here to unhighlight, but does not count as a tap.
    if (!cell || touchMoved_) return;
    if (delegate_) {
        delegate_->tableCellUnhighlight(this, cell);
        if (!cancelled) delegate_->tableCellTouched(this, cell);
    }
}

bool TableView::visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    // Clips the cells that stick out past the view's edges. The pop below must match it, or nodes
    // drawn later would be clipped too.
    renderer.getCanvas().pushScissor(nodeToCanvas.apply(Rect(Vec2::ZERO, viewSize_)));
    renderer.drawChildren(this, nodeToCanvas, true);
    renderer.drawChildren(this, nodeToCanvas, false);
    renderer.getCanvas().popScissor();
    return true;
}

}  // namespace eng
