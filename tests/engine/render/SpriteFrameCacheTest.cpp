/*
 * Loads sprite sheets into the frame cache and checks what comes out: sizes, flags, lookup by
 * name, removal of one sheet, and sheets that fail. The tests go through the one instance that
 * frames() returns, so those that end by expecting a count of zero also rely on starting with an
 * empty cache. Fixtures are written to disk first, then loaded by plist path, then looked up by
 * frame name. Where a log line is checked, the LogCapture is created before the call that should
 * write it.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class SpriteFrameCacheTest : public Harness {
protected:
    eng::SpriteFrameCache* frames() { return eng::SpriteFrameCache::getInstance(); }

    // Encodes a plain white image in memory and writes the bytes as a fixture, so a sheet's
    // texture can be decoded for real without a checked-in file.
    void writeFixturePng(const std::string& path, int w, int h) {
        eng::Image image;
        image.initWithSize(w, h, eng::Color4B::WHITE);
        eng::Data png = image.encodePng();
        // The length is passed explicitly because PNG data contains zero bytes; a string built
        // from the pointer alone would stop at the first one.
        writeFixture(path, std::string(reinterpret_cast<const char*>(png.getBytes()), png.getSize()));
    }
};

TEST_F(SpriteFrameCacheTest, GeneratedSheetFramesCarryTheirSizes) {
    frames()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
    // An assert rather than an expect: the lookups below mean nothing if the sheet did not load.
    ASSERT_TRUE(frames()->isSpriteFramesWithFileLoaded("res/engine/sample_sheet.plist"));
    struct Case { const char* name; eng::Size size; };
    // The wide and tall shapes matter: a swapped width and height would go unnoticed on the square
    // ones, but would turn 120x30 into 30x120.
    for (const Case& c : {Case{"sample_square.png", {60, 60}}, Case{"sample_wide.png", {120, 30}},
                          Case{"sample_tall.png", {20, 90}}, Case{"sample_dot.png", {4, 4}}}) {
        eng::SpriteFrame* frame = frames()->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->getRect().size, c.size) << c.name;
        // Equal to the rect's size, which means these frames were packed without trimming.
        EXPECT_EQ(frame->getOriginalSize(), c.size) << c.name;
        EXPECT_FALSE(frame->isRotated()) << c.name;
        ASSERT_NE(frame->getTexture(), nullptr);
        // The frame's corner pixel is its outline colour, not the sheet's transparent gap.
        eng::Color4B corner = frame->getTexture()->getImage()->getPixel(int(frame->getRect().origin.x),
                                                                         int(frame->getRect().origin.y));
        EXPECT_GT(corner.a, 0) << c.name;
    }
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsNullWithALogLine) {
    // The sheet is loaded first so that the lookup misses one name in a filled cache, not in an
    // empty one.
    frames()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
    eng::LogCapture log;
    EXPECT_EQ(frames()->getSpriteFrameByName("no_such_frame.png"), nullptr);
    EXPECT_TRUE(log.contains("no_such_frame.png"));
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesOnlyItsFrames) {
    eng::SpriteFrame* own = eng::SpriteFrame::create("res/engine/sample_image.png", eng::Rect(0, 0, 8, 8));
    ASSERT_NE(own, nullptr);
    // Added by hand, so it belongs to no sheet and must survive the removal below.
    frames()->addSpriteFrame(own, "own.png");
    frames()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
    // A name the game has since given another frame stays.
    eng::SpriteFrame* replacement = eng::SpriteFrame::create("res/engine/sample_image.png", eng::Rect(0, 0, 4, 4));
    // Takes over a name the sheet has already registered; from here on the name leads to the 4x4
    // frame instead of the sheet's 120x30 one.
    frames()->addSpriteFrame(replacement, "sample_wide.png");
    frames()->removeSpriteFramesFromFile("res/engine/sample_sheet.plist");
    EXPECT_FALSE(frames()->hasSpriteFrame("sample_square.png"));
    // Removal therefore has to look at which frame a name holds, not just at the names listed in
    // the plist.
    EXPECT_EQ(frames()->getSpriteFrameByName("sample_wide.png"), replacement);
    frames()->removeSpriteFrameByName("sample_wide.png");
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded("res/engine/sample_sheet.plist"));
    EXPECT_TRUE(frames()->hasSpriteFrame("own.png"));
    frames()->removeSpriteFrameByName("own.png");
    // The zero also covers the sheet's frames that are not looked up here, such as
    // sample_tall.png: one left behind would show in the count.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, ReadsRotatedTrimmedAndOtherLayouts) {
    // 64x64 is large enough for the rects below: the turned one ends at 32 across and 14 down, or
    // 12 and 34 with its sides swapped, and the other ends at 48 and 12.
    writeFixturePng("res/t/other.png", 64, 64);
    // One sheet mixes two sets of keys: frame, offset, rotated and sourceSize in the first entry,
    // textureRect, spriteOffset, textureRotated and spriteSourceSize in the second. The metadata
    // names the image without a folder, so it has to be found as res/t/other.png.
    writeFixture("res/t/other.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>turned.png</key><dict>
      <key>frame</key><string>{{2,4},{30,10}}</string>
      <key>offset</key><string>{-1.5,2}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{34,16}</string>
    </dict>
    <key>layout3.png</key><dict>
      <key>textureRect</key><string>{{40,0},{8,12}}</string>
      <key>spriteOffset</key><string>{1,0}</string>
      <key>textureRotated</key><false/>
      <key>spriteSourceSize</key><string>{10,12}</string>
      <key>aliases</key><array><string>alias.png</string></array>
    </dict>
    <key>broken.png</key><dict><key>frame</key><string>{{1,2}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>other.png</string></dict>
</dict></plist>)");
    eng::LogCapture log;
    frames()->addSpriteFramesWithFile("res/t/other.plist");

    eng::SpriteFrame* turned = frames()->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    // The rect keeps the plist's 30x10 even though the frame is rotated; the sides are not
    // swapped, and the turn is reported only by the flag.
    EXPECT_EQ(turned->getRect(), eng::Rect(2, 4, 30, 10));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOffset(), eng::Vec2(-1.5f, 2));
    // Larger than the 30x10 rect because the frame was trimmed: this is the size before trimming.
    EXPECT_EQ(turned->getOriginalSize(), eng::Size(34, 16));

    eng::SpriteFrame* third = frames()->getSpriteFrameByName("layout3.png");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getRect(), eng::Rect(40, 0, 8, 12));
    EXPECT_EQ(third->getOriginalSize(), eng::Size(10, 12));
    // An alias leads to the very same frame object, not to an equal copy.
    EXPECT_EQ(frames()->getSpriteFrameByName("alias.png"), third);

    // Its frame string has two numbers where four are needed. Only that entry is dropped, with its
    // name logged, while the others in the sheet still load.
    EXPECT_FALSE(frames()->hasSpriteFrame("broken.png"));
    EXPECT_TRUE(log.contains("broken.png"));
}

TEST_F(SpriteFrameCacheTest, BrokenSheetsAddNothingAndSayWhy) {
    writeFixture("res/t/notxml.plist", "<plist><dict><key>frames");
    // This plist is well-formed and its frame list is empty, so the image that does not exist is
    // what makes the load fail.
    writeFixture("res/t/noimage.plist",
                 "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
                 "<key>textureFileName</key><string>gone.png</string></dict></dict></plist>");
    struct Case { const char* plist; const char* logged; };
    for (const Case& c : {Case{"res/t/notxml.plist", "not XML"}, Case{"res/t/noimage.plist", "gone.png"},
                          Case{"res/t/absent.plist", "absent.plist"}}) {
        // A new capture for each case, so text logged by an earlier failure cannot satisfy a later
        // check.
        eng::LogCapture log;
        frames()->addSpriteFramesWithFile(c.plist);
        EXPECT_TRUE(log.contains(c.logged)) << c.plist;
        EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded(c.plist)) << c.plist;
    }
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

}  // namespace
