#include <gtest/gtest.h>

#include <cmath>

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

// Images of any width, unscaled, integer-scaled, flipped or a hair off a whole scale, drawn
// along a wide row: each pixel shows the texel its centre falls in. The step from the float
// reciprocal of such widths is not whole, and a walk made whole must still follow the true one;
// pixels whose centre lies within a thousandth of a texel edge are left to the per-pixel test.
TEST_F(CanvasTest, WideAndWholeScaledImagesShowTheTexelUnderEachPixelCentre) {
    struct Case { int width; float scale; float x0; bool flip; };
    const Case cases[] = {
        {1136, 1, 0, false},      {1136, 1, 0.25f, false}, {1136, 1, 0.7f, true},  {56, 1, 3.25f, false},
        {100, 1, 0, true},        {4999, 1, 0.3f, false},  {1136, 0.5f, 0.25f, false}, {1000, 0.5f, 0.1f, true},
        {640, 2, 0.25f, false},   {1136, 1.00001f, 0.5f, false}, {1136, 0.99995f, 0.5f, false},
        {1136, 0.99995f, 0.02f, true},
        // Starting a fiftieth of a texel from an edge, which the true step crosses on the way.
        {1136, 0.99995f, -0.48f, false}, {1136, 1.00005f, 0.48f, false},
    };
    constexpr int kTarget = 1200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, scale " << c.scale << " at " << c.x0
                                        << (c.flip ? ", flipped" : ""));
        eng::Image image;
        image.initWithSize(c.width, 1, Color4B(0, 0, 0, 255));
        for (int x = 0; x < c.width; ++x) image.setPixel(x, 0, Color4B(uint8_t(x), uint8_t(x >> 8), 7, 255));
        eng::Image row;
        row.initWithSize(kTarget, 1, Color4B(0, 0, 0, 255));
        {
            eng::Canvas wide(&row);
            AffineTransform toCanvas = AffineTransform::translation(c.x0, 0) * AffineTransform::scaling(c.scale, 1);
            wide.drawImage(toCanvas, Rect(0, 0, float(c.width), 1), image, Rect(0, 0, float(c.width), 1), false,
                           Color4F(1, 1, 1, 1), eng::BlendMode::Normal, c.flip);
        }
        int wrong = 0;
        for (int x = 0; x < kTarget; ++x) {
            const double along = (x + 0.5 - double(c.x0)) / double(c.scale);  // in texels
            if (along < 0 || along >= c.width) continue;
            if (std::abs(along - std::round(along)) < 1e-3) continue;  // on an edge
            const int texel = c.flip ? c.width - 1 - int(along) : int(along);
            const Color4B got = row.getPixel(x, 0), want(uint8_t(texel), uint8_t(texel >> 8), 7, 255);
            if (!(got == want) && ++wrong <= 3) {
                ADD_FAILURE() << "pixel " << x << " shows texel " << got.r + got.g * 256 << ", not " << texel;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
