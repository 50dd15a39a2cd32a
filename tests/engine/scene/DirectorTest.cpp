// The scene stack, the fade transition, and the design resolution.
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/GLView.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/Harness.h"

namespace {

using eng::Director;
using testing_support::Harness;

// Gives the tests scenes that write their life cycle into a shared log, so that the order of calls
// across several scenes can be compared as one list.
class DirectorTest : public Harness {
protected:
    // A scene that logs "<name>.enter" / "<name>.exit" / "<name>.cleanup".
    class LoggingScene : public eng::Scene {
    public:
        LoggingScene(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
        void onEnter() override {
            // The base class runs first in each override, so an entry is written only after the
            // engine's own work for that step is done.
            eng::Scene::onEnter();
            log_->push_back(name_ + ".enter");
        }
        void onExit() override {
            eng::Scene::onExit();
            log_->push_back(name_ + ".exit");
        }
        void cleanup() override {
            eng::Scene::cleanup();
            log_->push_back(name_ + ".cleanup");
        }

    private:
        // Not owned: it points at the fixture's log, which has to stay alive until the last scene
        // has written its exit and cleanup.
        std::vector<std::string>* log_;
        std::string name_;
    };

    eng::Scene* scene(const std::string& name) {
        return eng::create<LoggingScene>(&log, name);
    }
    std::vector<std::string> log;  // outlives the scenes, which go in TearDown
};

TEST_F(DirectorTest, RunningASceneWhileOneRunsPushesIt) {
    auto* director = Director::getInstance();
    auto* launch = scene("launch");
    director->runWithScene(launch);
    EXPECT_EQ(director->getRunningScene(), nullptr);  // takes effect with the next frame
    step();
    EXPECT_EQ(director->getRunningScene(), launch);

    auto* notice = scene("notice");
    director->runWithScene(notice);
    step();
    EXPECT_EQ(director->getRunningScene(), notice);
    // The first scene is still on the stack beneath the notice, which is why popping can bring it
    // back.
    EXPECT_EQ(director->getSceneCount(), 2u);

    director->popScene();
    step();
    EXPECT_EQ(director->getRunningScene(), launch);
    // The launch scene exits without a cleanup because it stays on the stack, and it enters a
    // second time after the pop. The popped notice gets both exit and cleanup.
    EXPECT_EQ(log, (std::vector<std::string>{"launch.enter", "launch.exit", "notice.enter", "notice.exit",
                                             "notice.cleanup", "launch.enter"}));
}

TEST_F(DirectorTest, ReplacingCleansUpTheOldSceneAndItsTimers) {
    auto* director = Director::getInstance();
    auto* first = scene("first");
    runScene(first);
    int ticks = 0;
    first->schedule([&](float) { ++ticks; }, "tick");
    step(3);
    director->replaceScene(scene("second"));
    step(3);
    // Three frames before the replacement give three ticks. The scene changes before timers run,
    // so the next frame adds no fourth.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "first.exit", "first.cleanup", "second.enter"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheLoop) {
    auto* director = Director::getInstance();
    runScene(scene("only"));
    director->popScene();
    step();
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    // Read after the loop has ended, so the five steps that follow must leave it unchanged.
    const auto frames = director->getTotalFrames();
    step(5);
    EXPECT_EQ(director->getTotalFrames(), frames);
}

TEST_F(DirectorTest, FadeTakesOneSecondThenTheNewSceneRunsAlone) {
    auto* director = Director::getInstance();
    runScene(scene("notice"));
    // Drops "notice.enter", so the lists below hold only what the transition causes.
    log.clear();
    auto* title = scene("title");
    auto* fade = eng::TransitionFade::create(1.0f, title);
    ASSERT_NE(fade, nullptr);
    director->replaceScene(fade);
    step();
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_EQ(log, (std::vector<std::string>{"title.enter"}));  // both scenes run during the fade
    // Touches are off while both scenes are alive, and come back once the new scene runs alone.
    EXPECT_FALSE(director->getEventDispatcher()->isInputEnabled());
    ASSERT_EQ(fade->getScenesDrawnWithin().size(), 1u);
    EXPECT_NE(fade->getScenesDrawnWithin()[0], title);  // the old scene shows first
    step(30);
    // This is the 31st frame of a 60-frame fade, just past the middle, where the drawn scene
    // switches from old to new.
    EXPECT_EQ(fade->getScenesDrawnWithin()[0], title);
    step(30);  // the fade's last frame asks for the hand-over
    EXPECT_EQ(director->getRunningScene(), fade);
    // Like any scene change, the hand-over asked for in the previous frame takes effect at the
    // start of this one.
    step();
    EXPECT_EQ(director->getRunningScene(), title);
    EXPECT_TRUE(director->getEventDispatcher()->isInputEnabled());
    // The title has entered only once: taking over from the fade neither exits it nor enters it
    // again. The old scene is let go only at the hand-over.
    EXPECT_EQ(log, (std::vector<std::string>{"title.enter", "notice.exit", "notice.cleanup"}));
    EXPECT_EQ(director->getSceneCount(), 1u);
}

TEST_F(DirectorTest, FixedWidthKeepsTheVisibleWidthAt1136) {
    struct Case {
        float frameWidth, frameHeight;
        float visibleHeight;
    };
    // The width is fixed and the height follows the screen's shape: 1920x1080 gives 639, 2400x1080
    // gives 511.2 and 1024x768 gives 852.
    const Case cases[] = {
        {1136, 640, 640},
        {1920, 1080, 1136 * 1080 / 1920.0f},
        {2400, 1080, 1136 * 1080 / 2400.0f},  // a tall phone: less height
        {1024, 768, 1136 * 768 / 1024.0f},    // a tablet: more height
    };
    auto* director = Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight));
        director->setFrameSize(c.frameWidth, c.frameHeight);
        EXPECT_FLOAT_EQ(director->getVisibleSize().width, 1136);
        EXPECT_FLOAT_EQ(director->getVisibleSize().height, c.visibleHeight);
        // Nothing is cropped or letterboxed, so the visible area starts at zero and equals the
        // whole design size.
        EXPECT_EQ(director->getVisibleOrigin(), eng::Vec2::ZERO);
        EXPECT_EQ(director->getWinSize(), director->getVisibleSize());
    }
}

TEST_F(DirectorTest, ScreenPixelsOfTouchesBecomeScenePoints) {
    auto* director = Director::getInstance();
    EXPECT_EQ(director->getOpenGLView(), nullptr);  // the app makes one when there is none
    auto* view = eng::GLView::createWithRect("Blenvik", eng::Rect(0, 0, 1920, 1080));
    director->setOpenGLView(view);
    // Setting the view is enough to pass its size on; setFrameSize() is not called here.
    EXPECT_EQ(director->getFrameSize(), eng::Size(1920, 1080));
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 639);

    eng::Vec2 began;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch* touch, eng::Event*) {
        began = touch->getLocation();
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // The scale is 1136 / 1920, so x = 960 becomes 568. Screen y grows downwards and scene y
    // upwards, so 0 at the top edge becomes the full height, 639.
    view->handleTouchesBegin({3}, {eng::Vec2(960, 0)});  // top edge, middle
    EXPECT_FLOAT_EQ(began.x, 568);
    EXPECT_FLOAT_EQ(began.y, 639);
    // Ends the touch with the same id, so that touch 3 is not left down.
    view->handleTouchesEnd({3}, {eng::Vec2(960, 0)});
}

TEST_F(DirectorTest, PausedDirectorHoldsActionsAndTimersButStillChangesScenes) {
    auto* director = Director::getInstance();
    auto* first = scene("first");
    runScene(first);
    int ticks = 0;
    first->schedule([&](float) { ++ticks; }, "tick");
    director->pause();
    director->replaceScene(scene("second"));
    step(5);
    EXPECT_EQ(ticks, 0);
    // Scene changes are handled even while paused; only the passing of time is held back.
    EXPECT_NE(director->getRunningScene(), first);
    // The pause belongs to the director, not to the scene, so it is undone here.
    director->resume();
}

}  // namespace
