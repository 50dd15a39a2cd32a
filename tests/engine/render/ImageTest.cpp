/*
 * Sends small pictures through PNG encoding and decoding, by file and by memory, and checks that
 * pixels, row order and alpha survive. Broken or missing files must fail, leave the image empty
 * and log their name.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
class ImageTest : public Harness {};

TEST_F(ImageTest, PngRoundTripKeepsPixelsWithRowsFromTheTop) {
    eng::Image image;
    // Unequal sides make swapped axes or flipped rows visible.
    ASSERT_TRUE(image.initWithSize(3, 4, eng::Color4B(10, 20, 30, 255)));
    image.setPixel(2, 0, eng::Color4B(255, 0, 0, 255));    // top right
    image.setPixel(0, 3, eng::Color4B(0, 0, 255, 128));    // bottom left, half transparent
    std::string path = writableDir() + "round.png";
    ASSERT_TRUE(image.saveToFile(path));

    eng::Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getWidth(), 3);
    EXPECT_EQ(back.getHeight(), 4);
    EXPECT_EQ(back.getPixel(2, 0), eng::Color4B(255, 0, 0, 255));
    EXPECT_EQ(back.getPixel(0, 3), eng::Color4B(0, 0, 255, 128));
    EXPECT_EQ(back.getPixel(1, 1), eng::Color4B(10, 20, 30, 255));
    // Four bytes per pixel: x 0, channel 2 is byte 0 × 4 + 2 of the bottom row.
    EXPECT_EQ(back.row(3)[2], 255);  // blue byte of (0, 3)
    EXPECT_EQ(back.getPixel(3, 0), eng::Color4B(0, 0, 0, 0));  // outside
}

TEST_F(ImageTest, RgbPngReadsAsOpaqueRgba) {
    eng::Image image;
    // Alpha 40 is dropped, not multiplied into the colour: 1, 2, 3 come back unchanged with alpha
    // 255.
    image.initWithSize(2, 2, eng::Color4B(1, 2, 3, 40));
    eng::Data png = image.encodePng(/*isToRGB*/ true);
    eng::Image back;
    ASSERT_TRUE(back.initWithImageData(png.getBytes(), png.getSize()));
    EXPECT_EQ(back.getPixel(1, 1), eng::Color4B(1, 2, 3, 255));
}

TEST_F(ImageTest, UnreadableFilesFailWithALogLine) {
    eng::Image image;
    image.initWithSize(8, 8, eng::Color4B::WHITE);
    // Half a PNG still begins with the right signature, so it fails later in decoding than plain
    // text does.
    eng::Data png = image.encodePng();
    std::string truncated(reinterpret_cast<const char*>(png.getBytes()), png.getSize() / 2);
    writeFixture("res/truncated.png", truncated);
    writeFixture("res/text.png", "not a picture");

    for (const char* name : {"truncated.png", "text.png", "missing.png"}) {
        // A new capture per name, so an earlier round's line cannot satisfy the check.
        eng::LogCapture log;
        eng::Image broken;
        EXPECT_FALSE(broken.initWithImageFile(name)) << name;
        EXPECT_TRUE(broken.isEmpty()) << name;
        EXPECT_TRUE(log.contains(name)) << name;
    }
}

}  // namespace
