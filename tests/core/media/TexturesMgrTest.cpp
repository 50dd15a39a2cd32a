/*
 * Tests a preloader that takes a list of images through the engine's asynchronous texture cache,
 * one request at a time. Each image's table row gives its type and pixel format; the format is
 * made the engine's global default while that image loads, and the earlier default returns after
 * the last one. An arriving image starts the next, and the last posts a notification that the
 * fixture counts. A watchdog driven by step() restarts a load that gets no answer.
 */
#include "core/media/TexturesMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/CollectionTables.h"
#include "core/ui/EventNames.h"
#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NotificationCenter.h"
#include "tests/support/Harness.h"

namespace {

// One frame at 60 frames per second, in seconds.
constexpr float kFrame = 1.0f / 60.0f;

using PixelFormat = eng::Texture2D::PixelFormat;
PixelFormat defaultFormat() { return eng::Texture2D::getDefaultAlphaPixelFormat(); }

// The preloader over the sample table and art, with the texture cache's async answers given
// by hand: nothing arrives until deliver().
class TexturesMgrTest : public testing_support::Harness {
protected:
    // The default pixel format is global, so it is set here to a known value rather than left as
    // an earlier test had it.
    void SetUp() override {
        Harness::SetUp();
        eng::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        eng::NotificationCenter::getInstance()->addObserver(
            this, [this](eng::Ref*) { ++finished; }, kNotificationResAsyncOver, nullptr);
    }
    // The observer's lambda captures this fixture, so it has to go before the fixture is
    // destroyed.
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        Harness::TearDown();
    }
    // Answers the requests waiting now. The next image is requested from within such an answer and
    // needs another deliver().
    static void deliver() { eng::TextureCache::getInstance()->processAsyncCallbacks(); }
    static size_t pending() { return eng::TextureCache::getInstance()->getPendingAsyncCount(); }

    // Starts at 0 for each test, because gtest builds a new fixture object every time.
    int finished = 0;
};

TEST_F(TexturesMgrTest, TheTableGivesEachImageItsTypeAndFormat) {
    auto def = TexturesMgr::getInstance()->getDef("shop_sheet");
    EXPECT_EQ(def.Type, "plist");
    EXPECT_EQ(def.Format, "RGBA4444");
    // An unknown name gives a blank definition rather than an error; its empty ID is how to tell.
    auto none = TexturesMgr::getInstance()->getDef("no_such_image");
    EXPECT_EQ(none.ID, "");
    EXPECT_EQ(none.Format, "");
}

TEST_F(TexturesMgrTest, ImagesLoadOneByOneInTheirFormatsAndTheFormatIsRestored) {
    auto* textures = TexturesMgr::getInstance();
    // Neither image uses RGB565, so finding it again at the end can only mean it was restored.
    eng::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB565);  // in force before the load
    textures->load({"shop_sheet", "preload_bg"});

    EXPECT_TRUE(textures->isLoading());
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(pending(), 1u) << "one image at a time";
    // This asks whether a name is still to be loaded, not whether it is in the cache: it holds for
    // both now and turns false as each arrives.
    EXPECT_TRUE(textures->isContainTexture("shop_sheet"));
    EXPECT_TRUE(textures->isContainTexture("preload_bg"));
    EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("shop_gold_1.png"));

    deliver();
    EXPECT_FALSE(textures->isContainTexture("shop_sheet"));
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("shop_gold_1.png")) << "its sheet is added";
    // The default moves with the queue: RGBA4444 while shop_sheet waits, RGBA8888 while preload_bg
    // waits, then back to RGB565.
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(finished, 0);

    deliver();
    EXPECT_FALSE(textures->isContainTexture("preload_bg"));
    auto* cache = eng::TextureCache::getInstance();
    // Cache keys carry the ".png" that the names given to load() leave out.
    ASSERT_NE(cache->getTextureForKey("shop_sheet.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("shop_sheet.png")->getPixelFormat(), PixelFormat::RGBA4444);
    ASSERT_NE(cache->getTextureForKey("preload_bg.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("preload_bg.png")->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(defaultFormat(), PixelFormat::RGB565);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(textures->isLoading());

    deliver();
    EXPECT_EQ(finished, 1) << "posted once per load";
}

TEST_F(TexturesMgrTest, ThePreloadedSheetsHoldEveryFrameTheTablesName) {
    auto* textures = TexturesMgr::getInstance();
    textures->load({"shop_sheet", "raffle_sheet", "level_cover_sheet", "preload_bg"});
    // One round for each of the four images, since each is requested only after the one before it
    // has arrived.
    for (int i = 0; i < 4; ++i) deliver();
    ASSERT_EQ(finished, 1);

    auto* frames = eng::SpriteFrameCache::getInstance();
    // Prize ids start at 1 and stay below rowCount.
    for (int id = 1; id < RaffleRewardsMsg::getInstance()->rowCount; ++id) {
        auto* prize = RaffleRewardsMsg::getInstance()->getRaffleInfo(id);
        ASSERT_NE(prize, nullptr) << id;
        EXPECT_TRUE(frames->hasSpriteFrame(prize->FileName)) << prize->FileName;
    }
    for (int level = 0; level <= 25; ++level) {
        auto* info = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(level);
        ASSERT_NE(info, nullptr) << level;
        // LevelImage is stored without its extension, while a prize's FileName is used as it
        // stands.
        EXPECT_TRUE(frames->hasSpriteFrame(info->LevelImage + ".png")) << info->LevelImage;
    }
}

TEST_F(TexturesMgrTest, AHangingLoadIsRestartedAfterTenSeconds) {
    auto* textures = TexturesMgr::getInstance();
    eng::clearShownMessageBoxes();
    textures->load({"level_cover_sheet"});

    // 720 steps of 1/60 s. The 601st is the first past 10 s, and it shows the message box and
    // starts the load again.
    for (int frame = 0; frame < 12 * 60; ++frame) textures->step(kFrame);  // 12 s without an answer
    auto boxes = [] { return eng::getShownMessageBoxes().size(); };
    ASSERT_EQ(boxes(), 1u);
    EXPECT_EQ(eng::getShownMessageBoxes()[0].message, "loading error");
    EXPECT_EQ(eng::getShownMessageBoxes()[0].title, "level_cover_sheet");
    // Restarted after the frame that passed 10 s: about 2 s of the new wait have gone by.
    EXPECT_NEAR(textures->getElapsed(), 12.0f - (601 * kFrame), 2 * kFrame);
    EXPECT_EQ(pending(), 2u) << "the old request stays in the cache, without its callback";

    // Answers both requests at once, the abandoned one and its replacement, yet only the
    // replacement counts.
    deliver();
    EXPECT_EQ(finished, 1) << "the cancelled callback does not finish the load a second time";
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("level_cover_1.png"));
    EXPECT_FALSE(textures->isLoading());
    // Twice the time limit in a single step, but nothing is loading, so the watchdog stays quiet.
    textures->step(20.0f);
    EXPECT_EQ(boxes(), 1u) << "an idle watchdog shows nothing";
}

TEST_F(TexturesMgrTest, AnEmptyListFinishesAtOnce) {
    auto* textures = TexturesMgr::getInstance();
    textures->load({});
    // The notification comes from within load() itself, as there is no image to wait for.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(textures->isLoading());
    EXPECT_EQ(pending(), 0u);
    textures->asyncOver();  // a stray answer with nothing queued
    EXPECT_EQ(finished, 1);
}

TEST_F(TexturesMgrTest, AnImageWithoutARowStillLoadsInThirtyTwoBits) {
    auto* textures = TexturesMgr::getInstance();
    // Differs from the format expected below, so RGBA8888 must come from load() and not from the
    // starting state.
    eng::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    eng::LogCapture log;
    textures->load({"res/preload_bg"});
    EXPECT_TRUE(log.contains("\"res/preload_bg\" has no row"));
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(textures->isContainTexture("res/preload_bg"));
    deliver();
    EXPECT_NE(eng::TextureCache::getInstance()->getTextureForKey("res/preload_bg.png"), nullptr);
    EXPECT_EQ(finished, 1);
}

TEST_F(TexturesMgrTest, APreloaderFreedWhileLoadingIsNotCalledBackWhenTheImageArrives) {
    // Two images, so that one is still queued when the instance is destroyed.
    TexturesMgr::getInstance()->load({"shop_sheet", "preload_bg"});
    ASSERT_EQ(pending(), 1u);
    TexturesMgr::destroyInstance();
    // The cache still completes the request, but the freed preloader's callback must not run: it
    // would touch a dead object.
    deliver();
    EXPECT_EQ(pending(), 0u) << "no next image is started";
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("shop_gold_1.png"));
    EXPECT_FALSE(TexturesMgr::getInstance()->isLoading()) << "the next instance starts idle";
}

}  // namespace
