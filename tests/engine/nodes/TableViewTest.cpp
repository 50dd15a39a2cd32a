/*
 * Drives a scrolling table with touches and checks which rows it shows, where they stand and which
 * one a tap reaches. The rows object is both data source and delegate: the table asks it for sizes
 * and cells while filling the view and reports touches back to it, and the tests read what it
 * recorded. Scrolling hands cells that left the view back for reuse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/TableView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

// 20 rows of 50 points in a 200 × 120 view: two and a bit rows show at a time.
class Rows : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    eng::Size cellSizeForTable(eng::TableView*) override { return eng::Size(200, 50); }
    ptrdiff_t numberOfCellsInTableView(eng::TableView*) override { return count; }
    // A cell the table has finished with is taken first, and a new one is made only when there is
    // none. The row number is not set here; the tests read it from the cell once the table has
    // placed it.
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ptrdiff_t idx) override {
        eng::TableViewCell* cell = table->dequeueCell();
        if (cell) ++reused;
        else cell = eng::TableViewCell::create();
        asked.push_back(idx);
        return cell;
    }
    void tableCellTouched(eng::TableView*, eng::TableViewCell* cell) override { touched.push_back(cell->getIdx()); }

    ptrdiff_t count = 20;
    int reused = 0;
    std::vector<ptrdiff_t> asked, touched;
};

class TableViewTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    // Direction, fill order and delegate are set before reloadData, so the first fill already uses
    // them.
    eng::TableView* make(eng::TableView::VerticalFillOrder order) {
        eng::TableView* table = eng::TableView::create(&rows, eng::Size(200, 120));
        table->setDirection(eng::TableView::Direction::VERTICAL);
        table->setVerticalFillOrder(order);
        table->setDelegate(&rows);
        table->reloadData();
        scene->addChild(table);
        step();
        return table;
    }
    // Sorted, so the tests do not depend on the order in which the table keeps its cells.
    std::vector<ptrdiff_t> shown(eng::TableView* table) {
        std::vector<ptrdiff_t> out;
        for (auto* cell : table->getCellsUsed()) out.push_back(cell->getIdx());
        std::sort(out.begin(), out.end());
        return out;
    }
    Rows rows;
    eng::Scene* scene = nullptr;
};

TEST_F(TableViewTest, FillOrderDecidesWhichRowsShowFirst) {
    eng::TableView* topDown = make(eng::TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_EQ(shown(topDown), (std::vector<ptrdiff_t>{0, 1, 2}));
    // Row 0 is at the top of the view.
    eng::Vec2 top = topDown->cellAtIndex(0)->convertToWorldSpace(eng::Vec2::ZERO);
    // The view is 120 high and a row 50, so the top row's lower edge is at 120 - 50 = 70. Filled
    // from the bottom, row 0 stands at 0.
    EXPECT_EQ(top, eng::Vec2(0, 70));
    eng::TableView* bottomUp = make(eng::TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(shown(bottomUp), (std::vector<ptrdiff_t>{0, 1, 2}));
    EXPECT_EQ(bottomUp->cellAtIndex(0)->convertToWorldSpace(eng::Vec2::ZERO), eng::Vec2(0, 0));
}

TEST_F(TableViewTest, ScrollingReusesCellsAndATapTouchesOneCell) {
    eng::TableView* table = make(eng::TableView::VerticalFillOrder::TOP_DOWN);
    drag({100, 10}, {100, 160}, 10);  // 150 points up: three rows further
    EXPECT_EQ(shown(table), (std::vector<ptrdiff_t>{3, 4, 5}));
    EXPECT_GT(rows.reused, 0);
    EXPECT_TRUE(rows.touched.empty());  // a drag is no tap

    // y = 100 falls in the band from 70 to 120, which row 3 fills after the scroll.
    tap({100, 100});  // the top row in view
    EXPECT_EQ(rows.touched, (std::vector<ptrdiff_t>{3}));

    drag({100, 100}, {100, -5000}, 5);  // far past the start: clamped
    EXPECT_EQ(shown(table), (std::vector<ptrdiff_t>{0, 1, 2}));
    // A single row is shorter than the view, so there is nothing to scroll; it must still sit at
    // 70 and not drop to 0.
    rows.count = 1;
    table->reloadData();
    EXPECT_EQ(shown(table), (std::vector<ptrdiff_t>{0}));
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace(eng::Vec2::ZERO), eng::Vec2(0, 70));  // still on top
}

}  // namespace
