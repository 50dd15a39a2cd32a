/*
 * Checks that the texture cache holds one texture per image file and that asynchronous requests
 * are answered later, not during the call. The synchronous tests compare returned pointers and
 * counts. The asynchronous ones queue callbacks, then drain them either by hand with
 * processAsyncCallbacks() or through the director's frames, and compare the order or the frame of
 * arrival.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

class TextureCacheTest : public Harness {
protected:
    eng::TextureCache* cache() { return eng::TextureCache::getInstance(); }
};

TEST_F(TextureCacheTest, AnImageIsLoadedOnceWhateverNameFindsIt) {
    eng::Texture2D* bySearchPath = cache()->addImage("engine/sample_image.png");  // under "res"
    ASSERT_NE(bySearchPath, nullptr);
    EXPECT_EQ(cache()->addImage("res/engine/sample_image.png"), bySearchPath);
    // The key is the full path, although the first request used the shorter name; both names must
    // resolve to it before the cache is searched.
    EXPECT_EQ(cache()->getTextureForKey("res/engine/sample_image.png"), bySearchPath);
    EXPECT_EQ(bySearchPath->getContentSize(), eng::Size(64, 32));
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_NE(cache()->getCachedTextureInfo().find("1 textures"), std::string::npos);
    EXPECT_EQ(cache()->getDescription(), "<TextureCache | Number of textures = 1>");

    cache()->removeAllTextures();
    EXPECT_EQ(cache()->getTextureForKey("res/engine/sample_image.png"), nullptr);
}

TEST_F(TextureCacheTest, MissingImageIsNullWithALogLine) {
    eng::LogCapture log;
    EXPECT_EQ(cache()->addImage("res/nothing_here.png"), nullptr);
    EXPECT_TRUE(log.contains("nothing_here.png"));
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncCallbacksArriveInALaterFrame) {
    std::vector<std::string> arrived;
    cache()->addImageAsync("res/engine/sample_image.png", [&](eng::Texture2D* t) {
        arrived.push_back(t ? "image" : "null");
        // Asked for from inside a callback: waits for the frame after.
        cache()->addImageAsync("res/engine/sample_sheet.png",
                               [&](eng::Texture2D* s) { arrived.push_back(s ? "sheet" : "null"); });
    });
    // A missing file still gets its callback, with null, so a caller waiting on it is not left
    // hanging.
    cache()->addImageAsync("res/missing.png", [&](eng::Texture2D* t) { arrived.push_back(t ? "?" : "null"); });
    // A second callback for the same path, with its own marker: "unbound" would turn up in the
    // list if unbinding dropped only the first.
    cache()->addImageAsync("res/engine/sample_image.png", [&](eng::Texture2D*) { arrived.push_back("unbound"); });
    EXPECT_TRUE(arrived.empty());
    cache()->unbindImageAsync("res/engine/sample_image.png");
    // Unbinding drops every callback for the path, the first one included; bind it again.
    cache()->addImageAsync("res/engine/sample_image.png", [&](eng::Texture2D* t) {
        arrived.push_back(t ? "image" : "null");
        cache()->addImageAsync("res/engine/sample_sheet.png",
                               [&](eng::Texture2D* s) { arrived.push_back(s ? "sheet" : "null"); });
    });

    cache()->processAsyncCallbacks();
    // Order of request: the image was bound again after the missing file was asked for, so its
    // callback comes second. The sheet, requested while this pass was running, is not in it yet.
    EXPECT_EQ(arrived, (std::vector<std::string>{"null", "image"}));
    cache()->processAsyncCallbacks();
    EXPECT_EQ(arrived, (std::vector<std::string>{"null", "image", "sheet"}));
    EXPECT_EQ(cache()->getPendingAsyncCount(), 0u);
}

TEST_F(TextureCacheTest, OnTheFrameLoopTheCallbackComesTheFrameAfterTheRequest) {
    runScene(eng::Scene::create());
    // Both are captured by reference: the callback reads whatever value the loop below has given
    // frame by the time it runs.
    int arrivedOnFrame = -1, frame = 0;
    // Asked for from inside a frame, as a screen's timer would.
    runningScene()->scheduleOnce([&](float) {
        cache()->addImageAsync("res/engine/sample_image.png", [&](eng::Texture2D* t) {
            EXPECT_NE(t, nullptr);
            arrivedOnFrame = frame;
        });
    }, 0, "ask");
    // Counts with the outer variable on purpose; one declared in the loop would leave the callback
    // reading 0.
    for (frame = 1; frame <= 4; ++frame) step();
    // The timer asks during frame 1 and the answer comes in frame 2. An answer within the same
    // frame would give 1, and none at all would leave -1.
    EXPECT_EQ(arrivedOnFrame, 2);  // asked on frame 1
    eng::Director::destroyInstance();
}

}  // namespace
