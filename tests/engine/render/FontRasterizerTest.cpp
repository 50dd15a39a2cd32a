/*
 * Measures and renders short texts through the shared FontRasterizer and checks sizes, ink
 * positions and the choice of font. Expected sizes are mostly relative, one measurement against
 * another, so the tests do not depend on the exact metrics of the installed font. A Style built by
 * the fixture carries font, size and box into both measuring and rendering.
 */
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "engine/render/FontRasterizer.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
using Font = eng::FontRasterizer;

class FontRasterizerTest : public Harness {
protected:
    static Font::Style style(float size, eng::Size dimensions = eng::Size::ZERO) {
        Font::Style s;
        s.fontName = "Arial";
        s.fontSize = size;
        s.dimensions = dimensions;
        return s;
    }
    // Columns of the image that hold any ink.
    static std::pair<int, int> inkColumns(const eng::Image& image) {
        // A blank image gives {width, -1}, so a caller's check that first is less than last also
        // fails when nothing was drawn.
        int first = image.getWidth(), last = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixel(x, y).a > 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
};

TEST_F(FontRasterizerTest, MeasuresLinesAndWraps) {
    Font* font = Font::getInstance();
    eng::Size one = font->measure("Hello", style(20));
    eng::Size two = font->measure("Hello\nHello", style(20));
    EXPECT_GT(one.width, 20);
    EXPECT_EQ(two.width, one.width);
    EXPECT_NEAR(two.height, 2 * one.height, 1.0f);
    EXPECT_GT(font->measure("Hello", style(40)).width, one.width * 1.8f);

    // A fixed width wraps at the space and keeps the box.
    eng::Size wrapped = font->measure("Hello Hello", style(20, eng::Size(one.width + 4, 0)));
    // Four spare pixels fit one "Hello" but not the second, which forces the break. The reported
    // width is the box's, while the zero height leaves the height to the two lines.
    EXPECT_EQ(wrapped.width, one.width + 4);
    EXPECT_NEAR(wrapped.height, two.height, 1.0f);
    EXPECT_EQ(font->measure("", style(20)).width, 0);
}

TEST_F(FontRasterizerTest, RendersInkInTheColourWithAlignment) {
    Font::Style s = style(24, eng::Size(200, 40));
    struct Case { Font::HAlign align; int minFirst; int maxLast; };
    // "Go" at size 24 is far narrower than half the 200-pixel box, so its ink stays in columns 0
    // to 100 or 100 to 200 depending on the side.
    for (const Case& c : {Case{Font::HAlign::Left, 0, 100}, Case{Font::HAlign::Right, 100, 200}}) {
        s.hAlign = c.align;
        eng::Image* image = Font::getInstance()->render("Go", s, eng::Color4B(255, 0, 0, 255));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 200);
        EXPECT_EQ(image->getHeight(), 40);
        auto [first, last] = inkColumns(*image);
        EXPECT_GE(first, c.minFirst);
        EXPECT_LE(last, c.maxLast);
        EXPECT_LT(first, last);
        image->release();
    }
}

TEST_F(FontRasterizerTest, AnAssetFontIsPreferredAndBrokenTextStillRenders) {
    writeFixture("fonts/none.ttf", "not a font");
    EXPECT_EQ(Font::getInstance()->resolveFont("missing.ttf"), Font::systemFontPath());
    // The name resolves although the content is no font; the bad content shows up at measuring,
    // which then gives the same size as Arial.
    EXPECT_NE(Font::getInstance()->resolveFont("none.ttf"), Font::systemFontPath());
    EXPECT_EQ(Font::getInstance()->measure("x", style(20, eng::Size(0, 0))),
              Font::getInstance()->measure("x", [] { auto s = style(20); s.fontName = "none.ttf"; return s; }()));
    // Invalid UTF-8 becomes replacement glyphs, not a crash or an empty label.
    EXPECT_GT(Font::getInstance()->measure("a\xff\xfe" "b", style(20)).width, 0);
}

TEST_F(FontRasterizerTest, ChineseComesFromTheFallbackFont) {
    if (!eng::FileUtils::getInstance()->isFileExist(Font::fallbackFontPath())) {
        GTEST_SKIP() << "no fallback font at " << Font::fallbackFontPath() << " (scripts/setup installs it)";
    }
    // Two characters the Latin font lacks: as missing-glyph boxes they would draw alike.
    auto ink = [](const std::string& text) {
        eng::Image* image = Font::getInstance()->render(text, style(32), eng::Color4B::WHITE);
        std::vector<unsigned char> alpha;
        if (!image) return alpha;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) alpha.push_back(image->getPixel(x, y).a);
        image->release();
        return alpha;
    };
    // A failed render yields an empty vector, which the next check catches before the two glyphs
    // are compared.
    std::vector<unsigned char> gold = ink("金"), coin = ink("币");
    ASSERT_FALSE(gold.empty());
    EXPECT_NE(gold, coin);
    // Two glyphs of one em each come to about 2 × 32 = 64 pixels, so 50 leaves some room.
    EXPECT_GT(Font::getInstance()->measure("金币", style(32)).width, 50);  // two full-width glyphs
}

}  // namespace
