// A scrolling list of cells made on demand: the data source gives the count, the sizes and
// each cell (reusing those that scrolled out, through dequeueCell); the delegate hears taps and
// scrolls. Points; the content offset is the container's position in the view. Owned by the
// scene graph; the data source and the delegate are non-owning.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class EventListenerTouchOneByOne;
class TableView;
class Touch;

class TableViewCell : public Node {
public:
    static constexpr ptrdiff_t INVALID_INDEX = -1;
    static TableViewCell* create();
    ptrdiff_t getIdx() const { return idx_; }
    void setIdx(ptrdiff_t idx) { idx_ = idx; }
    // Called when it leaves the view for the reuse queue.
    virtual void reset() { idx_ = INVALID_INDEX; }

protected:
    friend class Creator;
    TableViewCell() = default;

private:
    ptrdiff_t idx_ = INVALID_INDEX;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ptrdiff_t idx) { (void)idx; return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ptrdiff_t idx) = 0;
    virtual ptrdiff_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
    virtual void scrollViewDidScroll(TableView*) {}
    virtual void scrollViewDidZoom(TableView*) {}
};

class TableView : public Node {
public:
    enum class Direction { HORIZONTAL, VERTICAL, BOTH };
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };
    // A touch that moves further than this (points) scrolls instead of tapping.
    static constexpr float kTapSlop = 8;

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything and goes back to the first cell.
    void reloadData();
    // A cell that left the view, for the data source to fill again; null when none waits.
    TableViewCell* dequeueCell();
    // The cell of that row when it is in view, else null.
    TableViewCell* cellAtIndex(ptrdiff_t idx) const;
    void updateCellAtIndex(ptrdiff_t idx);
    const std::vector<TableViewCell*>& getCellsUsed() const { return cellsUsed_; }
    ptrdiff_t getNumberOfCells() const { return cellCount_; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_; }
    // Clamped to the scrollable range; `animated` is accepted and the move is immediate.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    bool isDragging() const { return dragging_; }
    void setSwallowTouches(bool swallow);

    void onEnter() override;
    bool visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class Creator;
    TableView() = default;

private:
    bool vertical() const { return direction_ != Direction::HORIZONTAL; }
    // Where the cell's box starts in the container (points).
    Vec2 cellOrigin(ptrdiff_t idx) const;
    ptrdiff_t indexAt(float along) const;  // along the scrolling axis, in the container
    void layoutCells();
    void recycle(TableViewCell* cell);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    TableViewCell* cellUnder(const Vec2& worldPoint) const;

    TableViewDataSource* dataSource_ = nullptr;  // non-owning
    TableViewDelegate* delegate_ = nullptr;      // non-owning
    Node* container_ = nullptr;                  // a child
    Size viewSize_;
    Direction direction_ = Direction::BOTH;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
    ptrdiff_t cellCount_ = 0;
    std::vector<float> starts_;  // cumulative lengths along the axis, cellCount_ + 1 entries
    std::vector<Size> sizes_;
    std::vector<TableViewCell*> cellsUsed_;   // in the container
    std::vector<TableViewCell*> cellsFreed_;  // retained, out of the tree
    bool touchEnabled_ = true;
    bool bounceable_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    TableViewCell* touchedCell_ = nullptr;  // non-owning, during a touch
    EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the dispatcher
    bool swallow_ = true;
};

}  // namespace eng
