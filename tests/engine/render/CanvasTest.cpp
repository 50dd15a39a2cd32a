#include <gtest/gtest.h>

#include "engine/render/Canvas.h"
#include "tests/support/Harness.h"

namespace {

using eng::AffineTransform;
using eng::Color4B;
using eng::Color4F;
using eng::Rect;

class CanvasTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        target = new eng::Image();
        target->initWithSize(8, 8, Color4B(0, 0, 0, 255));
        canvas = std::make_unique<eng::Canvas>(target);
    }
    void TearDown() override {
        canvas.reset();
        target->release();
        Harness::TearDown();
    }
    // Canvas y grows up; image rows count from the top.
    Color4B at(int x, int y) const { return target->getPixel(x, 7 - y); }

    eng::Image* target = nullptr;
    std::unique_ptr<eng::Canvas> canvas;
};

TEST_F(CanvasTest, BlendsOverAndAdditively) {
    canvas->fillRect(AffineTransform::identity(), Rect(0, 0, 4, 8), Color4F(1, 0, 0, 0.5f));
    canvas->fillRect(AffineTransform::identity(), Rect(4, 0, 4, 8), Color4F(0.2f, 0.2f, 1, 1));
    canvas->fillRect(AffineTransform::identity(), Rect(4, 0, 4, 8), Color4F(1, 0.5f, 0, 0.5f),
                     eng::BlendMode::Additive);
    EXPECT_EQ(at(0, 0), Color4B(128, 0, 0, 255));
    EXPECT_EQ(at(7, 7), Color4B(179, 115, 255, 255));  // 0.2 + 0.5, 0.2 + 0.25, clamped blue
}

TEST_F(CanvasTest, SamplesRotatedRegionsUprightAndFollowsTheTransform) {
    // A 2 × 3 picture stored turned 90° clockwise: its footprint is 3 wide and 2 high.
    eng::Image sheet;
    sheet.initWithSize(3, 2, Color4B(0, 0, 0, 0));
    sheet.setPixel(2, 0, Color4B(255, 0, 0, 255));  // the picture's top-left corner
    sheet.setPixel(0, 1, Color4B(0, 255, 0, 255));  // its bottom-right corner
    AffineTransform scale2 = AffineTransform::scaling(2, 2);
    canvas->drawImage(scale2, Rect(0, 0, 2, 3), sheet, Rect(0, 0, 2, 3), /*rotated*/ true, Color4F(1, 1, 1, 1));
    EXPECT_EQ(at(0, 5), Color4B(255, 0, 0, 255));   // top-left, doubled
    EXPECT_EQ(at(1, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(3, 0), Color4B(0, 255, 0, 255));   // bottom-right
    EXPECT_EQ(at(5, 0), Color4B(0, 0, 0, 255));     // outside the quad
}

TEST_F(CanvasTest, StencilLimitsDrawingAndCanBeInverted) {
    struct Case { bool inverted; Color4B inside; Color4B outside; };
    for (const Case& c : {Case{false, Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255)},
                          Case{true, Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255)}}) {
        canvas->clear(Color4B(0, 0, 0, 255));
        canvas->beginStencil(1);
        canvas->fillRect(AffineTransform::identity(), Rect(2, 2, 4, 4), Color4F(1, 1, 1, 1));
        canvas->endStencil(c.inverted);
        canvas->fillRect(AffineTransform::identity(), Rect(0, 0, 8, 8), Color4F(1, 1, 1, 1));
        canvas->popStencil();
        EXPECT_EQ(at(3, 3), c.inside);
        EXPECT_EQ(at(0, 0), c.outside);
    }
    canvas->pushScissor(Rect(0, 0, 2, 8));
    canvas->fillRect(AffineTransform::identity(), Rect(0, 0, 8, 8), Color4F(0, 0, 1, 1));
    canvas->popScissor();
    EXPECT_EQ(at(1, 1), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(2, 1), Color4B(255, 255, 255, 255));
}

}  // namespace
