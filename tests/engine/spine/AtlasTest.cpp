// Skeleton atlases: pages and regions read from the text file, a skeleton made with an atlas
// already read, and the broken files that give none.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonAnimation.h"
#include "tests/support/Harness.h"

namespace {

using eng::Rect;
using eng::Size;
using eng::Vec2;
using eng::spine::Atlas;

// Adds nothing to the harness; the tests write the files they read, apart from the sample role's
// atlas.
class AtlasTest : public testing_support::Harness {};

TEST_F(AtlasTest, ReadsThePagesAndTheirRegions) {
    // The blank line at the top must not count as a page. The one before "two2.png" ends the first
    // page, so that the name after it opens a new page and is not read as a region. "leg" leaves
    // out rotate, orig, offset and index, which a region may do.
    writeFixture("res/skel/two.atlas",
                 "\n"
                 "two.png\n"
                 "size: 256,128\n"
                 "format: RGBA8888\n"
                 "filter: Linear,Linear\n"
                 "repeat: none\n"
                 "head\n"
                 "  rotate: true\n"
                 "  xy: 10, 20\n"
                 "  size: 40, 50\n"
                 "  orig: 44, 52\n"
                 "  offset: 2, 1\n"
                 "  index: -1\n"
                 "arm\n"
                 "  rotate: false\n"
                 "  xy: 60, 0\n"
                 "  size: 16, 64\n"
                 "  orig: 16, 64\n"
                 "  offset: 0, 0\n"
                 "  index: -1\n"
                 "\n"
                 "two2.png\n"
                 "size: 64,64\n"
                 "format: RGBA8888\n"
                 "leg\n"
                 "  xy: 0, 0\n"
                 "  size: 30, 60\n");
    Atlas* atlas = Atlas::createFromFile("res/skel/two.atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->getPages()[0].name, "two.png");
    EXPECT_EQ(atlas->getPages()[0].size, Size(256, 128));
    EXPECT_EQ(atlas->getPages()[1].name, "two2.png");
    EXPECT_EQ(atlas->getPages()[1].size, Size(64, 64));
    ASSERT_EQ(atlas->getRegions().size(), 3u);

    const Atlas::Region* head = atlas->findRegion("head");
    ASSERT_NE(head, nullptr);
    // The page is an index into getPages(): 0 for "head", 1 for "leg", which stands under the
    // second image.
    EXPECT_EQ(head->page, 0);
    EXPECT_TRUE(head->rotated);
    // The rectangle is xy and size as written. Although "head" is rotated, its 40 × 50 is not
    // turned into 50 × 40.
    EXPECT_EQ(head->rect, Rect(10, 20, 40, 50));
    // The original size and the offset are kept apart from the rectangle: 44 × 52 around a packed
    // 40 × 50.
    EXPECT_EQ(head->originalSize, Size(44, 52));
    EXPECT_EQ(head->offset, Vec2(2, 1));
    EXPECT_FALSE(atlas->findRegion("arm")->rotated);
    const Atlas::Region* leg = atlas->findRegion("leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->page, 1);
    EXPECT_EQ(leg->rect, Rect(0, 0, 30, 60));
    EXPECT_EQ(atlas->findRegion("tail"), nullptr);
}

TEST_F(AtlasTest, ASampleRoleAtlasReads) {
    // This atlas is not written by the test, so the path and the numbers below depend on the
    // resource file.
    Atlas* atlas = Atlas::createFromFile("res/animationMA/Eva/Eva.atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPages().size(), 1u);
    EXPECT_EQ(atlas->getPages()[0].name, "Eva.png");
    ASSERT_NE(atlas->findRegion("body"), nullptr);
    EXPECT_EQ(atlas->findRegion("body")->rect, Rect(0, 0, 256, 420));
}

TEST_F(AtlasTest, MissingOrEmptyFilesGiveNoAtlas) {
    // A file that exists but holds only line ends and spaces. It gives null like a missing one,
    // and only the log tells the two apart.
    writeFixture("res/skel/blank.atlas", "\n\n  \n");
    struct Case {
        const char* file;
        const char* logged;
    } cases[] = {
        {"res/skel/none.atlas", "not found"},
        {"res/skel/blank.atlas", "no page"},
    };
    for (const auto& c : cases) {
        // A capture for each case, so that a line logged for one file cannot satisfy the check for
        // the next.
        eng::LogCapture log;
        EXPECT_EQ(Atlas::createFromFile(c.file), nullptr) << c.file;
        EXPECT_TRUE(log.contains(c.logged)) << c.file;
    }
}

TEST_F(AtlasTest, ASkeletonTakesAnAtlasAlreadyRead) {
    // The two rotate keys have no angle; they are there to give "run" a length of 0.5 s.
    writeFixture("res/skel/hero.json", R"({
      "skeleton": {"width": 30, "height": 70},
      "bones": [{"name": "root"}],
      "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
      "skins": {"default": {"body": {"body": {"y": 35, "width": 30, "height": 70}}}},
      "animations": {"run": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 0.5}]}}}}
    })");
    // The region has the name of the attachment, "body", and its size.
    writeFixture("res/skel/hero.atlas", "hero.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 30, 70\n");
    Atlas* atlas = Atlas::createFromFile("res/skel/hero.atlas");
    ASSERT_NE(atlas, nullptr);
    // This call takes an Atlas object where other callers pass a path, so the atlas file is not
    // named again.
    auto* hero = eng::spine::SkeletonAnimation::createWithJsonFile("res/skel/hero.json", atlas, 0.5f);
    ASSERT_NE(hero, nullptr);
    EXPECT_NE(hero->setAnimation(0, "run", true), nullptr);

    eng::LogCapture log;
    // A null atlas is no failure: the skeleton is still made and the lack is logged. A missing
    // JSON file does fail, even with a good atlas, as the last check shows.
    EXPECT_NE(eng::spine::SkeletonAnimation::createWithJsonFile("res/skel/hero.json", nullptr, 1), nullptr);
    EXPECT_TRUE(log.contains("no atlas"));
    EXPECT_EQ(eng::spine::SkeletonAnimation::createWithJsonFile("res/skel/none.json", atlas, 1), nullptr);
}

}  // namespace
