// The results screen in a scene: the one grant of the run's gold by each path, the best score,
// the input that waits for the grant point, and the way home.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "chartmode/MusicClassifyMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PlayLayerControl.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/DailyTasksMgr.h"
#include "economy/DailyTasksUI.h"
#include "engine/base/Log.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/render/FontRasterizer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/base/Random.h"
#include "engine/nodes/Layer.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "run/GameLoadingScene.h"
#include "social/FollowPopup.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace {

using testing_support::played;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

constexpr const char* kAds = "com/framework/common/AdsMgr";
// The full method key on the bridge; its first argument is the address to open.
constexpr const char* kOpenUrl = "com/framework/common/Common.openUrl";
constexpr int kLevel = 1;      // entry 1 of the level order
constexpr int kInFrames = 40;  // the "in" animation reaches its grant point at frame 30

// A seed whose first draw gives (drawn) or refuses (not drawn) the double-gold offer.
uint32_t seedFor(bool drawn) {
    // Trying a seed uses up its first draw, so the caller has to seed again with the result, as
    // open() does. The condition is the rule of the reckoning: a last digit of 0 to 3 is drawn.
    // With four digits in ten winning, the loop ends after a few seeds.
    for (uint32_t seed = 1;; ++seed) {
        eng::Random::seed(seed);
        if ((eng::Random::nextInt() % 10 < 4) == drawn) return seed;
    }
}

// The play layer under the screen, recording what the share asks of its role.
class StandInPlayLayer : public eng::Layer, public PlayLayerControl {
public:
    static StandInPlayLayer* create() { return eng::createAutoreleased<StandInPlayLayer>(); }
    void gamePause() override {}
    void gaemContinue() override {}
    bool isGamePaused() const override { return false; }
    // Each call is appended, so a test can check the order of showing and hiding and not just the
    // final state.
    void setRoleVisible(bool visible) override { shown.push_back(visible); }
    void setRolePoint(eng::Vec2 point) override { points.push_back(point); }
    std::vector<bool> shown;
    std::vector<eng::Vec2> points;
};

// Puts a results screen with a chosen tally on the scene and reads what it paid from the player's
// balance. Tests that run several cases call freshCase() between them, so that gold, best scores
// and taken rewards of one case do not leak into the next.
class GameOverUIScreenTest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        data = UserData::getInstance();
        data->setUserMusicID(kLevel);
        // The balance starts at zero, so gold() is exactly what the screen has paid.
        data->setUserGoldNumber(0);
    }

    // The tally is filled first, then archived, and the screen is added last, since entering
    // starts the animation that leads to the grant. With the default total of 100 the number of
    // perfect hits is also the grade's percentage.
    GameOverUI* open(int perfect, int cool, int progress, bool drawn, uint64_t total = 100) {
        GameOverUI* over = GameOverUI::create(LevelData{{{}}, {{}}, total, 16});
        EXPECT_NE(over, nullptr);
        RunTally& run = over->tally();
        run.perfectCount = perfect;
        run.coolCount = cool;
        run.progressPercent = progress;
        run.completeCount = progress >= 100 ? 1 : 0;
        over->taskArchive();
        over->setTag(128);
        // Seeded as late as possible: a draw taken between this line and the screen's own would
        // shift the result that seedFor() chose.
        eng::Random::seed(seedFor(drawn));
        scene->addChild(over);
        return over;
    }

    int gold() const { return data->getUserGoldNumber(); }
    // Null when the name is not found or the node is not a widget.
    static eng::ui::Widget* panel(GameOverUI* over, const char* name) {
        return dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(over, name));
    }
    // The addresses in the order in which they were opened. Comparing the whole list also catches
    // a page opened twice.
    std::vector<std::string> openedUrls() {
        std::vector<std::string> urls;
        for (const auto& call : java().callsOf(kOpenUrl)) urls.push_back(call.args.at(0));
        return urls;
    }
    // Observers run inside this call, so a test can check the balance on the next line.
    void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    // The reward animation runs 2.8 s.
    void afterRewardAnimation() { advance(3.0); }
    // Null once the box has closed, which is how the tests see that a video was accepted.
    static MessageBoxUI* doubleGoldBox(GameOverUI* over) {
        for (eng::Node* node : over->getChildren()) {
            if (auto* box = dynamic_cast<MessageBoxUI*>(node)) return box;
        }
        return nullptr;
    }
    // A run of 50 gold with the double-gold box open.
    GameOverUI* openWithDoubleGoldBox() {
        // The bridge must say that a video is ready before the grant point, where the path is
        // chosen. 25 perfect hits pay 50, the smallest amount the table shows being offered, and
        // progress 30 keeps the finish reward away.
        java().answer(std::string(kAds) + ".isVideoReady", true);
        GameOverUI* over = open(25, 0, 30, true);
        step(kInFrames);
        EXPECT_NE(doubleGoldBox(over), nullptr);
        return over;
    }

    // Points at the save singleton. After UserData::destroyInstance() it dangles and has to be
    // fetched again.
    UserData* data = nullptr;
};

TEST_F(GameOverUIScreenTest, TheGoldWaitsForTheGrantPointAndIsPaidOnce) {
    GameOverUI* over = open(10, 5, 60, false);
    // Two frames in, the amounts are already worked out: 10 x 100 + 5 x 60 = 1300 points and 10 x
    // 2 + 5 = 25 gold. Nothing has been paid yet.
    step(2);
    EXPECT_EQ(over->getScore(), 1300);
    EXPECT_EQ(over->getRunGold(), 25);
    // A toast closing before the grant point pays nothing and gives no input.
    post(kNotificationBackMenu);
    EXPECT_EQ(gold(), 0);
    EXPECT_FALSE(over->getIsGoldDecided());
    step(kInFrames);
    EXPECT_EQ(gold(), 25);
    // These three are the notifications that can settle an open offer. With the gold already
    // decided, none of them may pay again.
    post(kNotificationBackMenu);
    post(kNotificationMessageCancel);
    post(kNotificationVideoCompleted);
    afterRewardAnimation();
    EXPECT_EQ(gold(), 25) << "later closes and videos add nothing";
}

// 40 perfect of 50 notes are 80 percent, grade s, and 80 gold tripled to 240. The draw is set to
// win on purpose, to show that full progress rules the double offer out.
TEST_F(GameOverUIScreenTest, AFirstFullCompletionPaysTripleAfterThePopup) {
    GameOverUI* over = open(40, 0, 100, true, 50);
    step(kInFrames);
    EXPECT_EQ(over->getGradeFrame(), "score_value_s.png");
    eng::Node* popup = over->getChildByTag(GameOverUI::kTagFinishPopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(data->getLevelIsReceive(kLevel)) << "marked taken when the popup opens";
    EXPECT_FALSE(over->getIsDoubleGoldPending()) << "no offer at 100 %";
    EXPECT_EQ(gold(), 0);
    auto* ok = dynamic_cast<eng::ui::Button*>(GameHelper::getChild(popup, "b_defineCenter"));
    ASSERT_NE(ok, nullptr);
    // Confirming removes the popup at once, but the gold follows only when the reward animation
    // has ended.
    tap(ok);
    EXPECT_EQ(over->getChildByTag(GameOverUI::kTagFinishPopup), nullptr);
    post(kNotificationBackMenu);  // a toast mid-animation pays nothing
    afterRewardAnimation();
    EXPECT_EQ(gold(), 240);
    EXPECT_TRUE(over->getIsCanTouch());
    over->removeFromParent();

    // The same run again: the reward is taken, so 80 at once.
    GameOverUI* again = open(40, 0, 100, true, 50);
    step(kInFrames);
    EXPECT_EQ(again->getRunGold(), 80);
    EXPECT_EQ(again->getChildByTag(GameOverUI::kTagFinishPopup), nullptr);
    // 240 from the first run and 80 from this one. The first screen was removed beforehand, so it
    // cannot react to the second run's notifications.
    EXPECT_EQ(gold(), 320);
}

// The same run of 50 gold is ended in three ways, and each must pay exactly once. Every branch
// also posts something after the decision, to prove that later notifications change nothing.
TEST_F(GameOverUIScreenTest, TheDoubleGoldOfferPaysOnceOnEveryPath) {
    enum class Ending { Decline, Complete, ToastThenLateVideo };
    const struct {
        const char* name;
        Ending ending;
        int gold;
    } cases[] = {{"declined", Ending::Decline, 50},
                 {"video completed", Ending::Complete, 100},
                 {"video started but not completed, then a toast", Ending::ToastThenLateVideo, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        java().answer(std::string(kAds) + ".isVideoReady", true);
        GameOverUI* over = open(25, 0, 30, true);
        step(kInFrames);
        MessageBoxUI* box = nullptr;
        for (eng::Node* node : over->getChildren()) {
            if (auto* b = dynamic_cast<MessageBoxUI*>(node)) box = b;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getMode(), 10);
        // The box shows the doubled amount, 2 x 50, while the balance is still 0.
        EXPECT_EQ(box->getGoldAmount(), 100);
        EXPECT_EQ(gold(), 0);
        switch (c.ending) {
            case Ending::Decline:
                // With the box open, a closing toast decides nothing; the cancel that follows is
                // the actual refusal and pays the single amount.
                post(kNotificationBackMenu);
                post(kNotificationMessageCancel);
                break;
            case Ending::Complete:
                post(kNotificationVideoCompleted);
                // The doubled gold is paid at the end of the reward animation, so the clock has to
                // run before the balance is read.
                afterRewardAnimation();
                EXPECT_EQ(gold(), 100);
                post(kNotificationVideoCompleted);
                break;
            case Ending::ToastThenLateVideo:
                tap(GameHelper::getChild(box, "b_define"));  // the video starts; the box closes
                ASSERT_EQ(doubleGoldBox(over), nullptr);
                // With the box gone and the video not completed, the first closing toast settles
                // the offer at the single 50. The completion that comes afterwards finds nothing
                // pending.
                post(kNotificationBackMenu);
                EXPECT_EQ(gold(), 50);
                post(kNotificationBackMenu);
                post(kNotificationVideoCompleted);
                break;
        }
        afterRewardAnimation();
        EXPECT_EQ(gold(), c.gold);
        EXPECT_FALSE(over->getIsDoubleGoldPending());
    }
}

// Two things could settle the offer by mistake: a notification from some other dialog, and a tap
// going through to the home panel below. Neither may count while the box is up; Back, taken by the
// box, declines and pays 50.
TEST_F(GameOverUIScreenTest, WhileTheDoubleGoldBoxIsOpenOnlyItsOwnAnswerDecides) {
    GameOverUI* over = openWithDoubleGoldBox();
    // Another dialog closing (the daily tasks, a toast) pays nothing and leaves the offer open.
    post(kNotificationBackMenu);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(over->getIsDoubleGoldPending());
    advance(5.5);  // past the box's lock: the screen beneath still takes no touch
    tap(panel(over, "homePanel"));
    key(Key::KEY_BACK);  // the box's own Back: a decline
    // Long enough for a wrongly accepted home press to have changed the scene by now.
    advance(2.0);
    EXPECT_EQ(runningScene(), scene) << "home was not pressed under the box";
    EXPECT_EQ(gold(), 50);
    EXPECT_FALSE(over->getIsDoubleGoldPending());
    post(kNotificationVideoCompleted);
    afterRewardAnimation();
    EXPECT_EQ(gold(), 50);
    EXPECT_TRUE(over->getIsCanTouch());
}

// The completion arrives when a way out has been pressed but not yet carried out. The doubled gold
// is owed at that moment, yet the screen leaves before the reward animation could pay it. The
// tests expect 100 on both ways out: not 50, not 150 and not 0.
TEST_F(GameOverUIScreenTest, AVideoCompletedDuringTheWayOutsPressIsPaidOnce) {
    for (const char* way : {"homePanel", "restartPanel"}) {
        SCOPED_TRACE(way);
        freshCase();
        data = UserData::getInstance();
        data->setUserMusicID(kLevel);
        data->setUserGoldNumber(0);
        GameOverUI* over = openWithDoubleGoldBox();
        tap(GameHelper::getChild(doubleGoldBox(over), "b_define"));  // the video starts
        advance(5.5);
        tap(panel(over, way));
        // 5 frames are about 0.08 s.
        step(5);  // inside the 0.33 s press
        post(kNotificationVideoCompleted);
        advance(4.0);  // the press ends, the screen leaves; the animation would end after it
        EXPECT_EQ(gold(), 100) << "the doubled amount, once";
        // Posted again after the screen has left, to show that nothing is still listening for a
        // second payment.
        post(kNotificationVideoCompleted);
        post(kNotificationBackMenu);
        advance(3.0);
        EXPECT_EQ(gold(), 100);
    }
}

// 10 perfect hits score 1000, equal to the stored best, and must leave it alone; 11 score 1100 and
// replace it. The sound serves as the sign of a new best.
TEST_F(GameOverUIScreenTest, OnlyAHigherScoreIsANewBest) {
    data->setSongHighSocore(kLevel, 1000);
    open(10, 0, 50, false);
    step(kInFrames);
    EXPECT_FALSE(played("effect/New_Record.mp3")) << "equal is not a new best";
    EXPECT_EQ(data->getSongHighSocore(kLevel), 1000);

    freshCase();
    data = UserData::getInstance();
    data->setSongHighSocore(kLevel, 1000);
    data->setUserMusicID(kLevel);
    open(11, 0, 50, false);
    step(kInFrames);
    EXPECT_TRUE(played("effect/New_Record.mp3"));
    // Throws the object in memory away, so the value below has to come from storage.
    UserData::destroyInstance();
    EXPECT_EQ(UserData::getInstance()->getSongHighSocore(kLevel), 1100) << "stored on disk";
}

// The draw is won here, but with no gold there is nothing to double, so no offer may be left
// pending. The progress is recorded all the same.
TEST_F(GameOverUIScreenTest, NoHitsGrantsNothingButRecordsTheRun) {
    GameOverUI* over = open(0, 0, 20, true);
    step(kInFrames);
    EXPECT_EQ(gold(), 0);
    EXPECT_FALSE(over->getIsDoubleGoldPending());
    EXPECT_EQ(data->getLevelDate(kLevel, "Completeness"), 20);
}

TEST_F(GameOverUIScreenTest, HomeLeavesThroughTheLoadingSceneOnce) {
    GameOverUI* over = open(10, 5, 60, false);
    auto* home = dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(over, "homePanel"));
    ASSERT_NE(home, nullptr);
    // A tap before the grant point is dropped and not kept for later: half a second on, the scene
    // is still the same.
    tap(home);
    step(30);
    EXPECT_EQ(runningScene(), scene) << "no input before the grant point";
    step(kInFrames);
    tap(home);
    // The second tap lands while the first is still being carried out and must not start leaving
    // again or pay twice.
    tap(home);
    ASSERT_TRUE(advanceUntil([&] { return layerOf<GameLoadingScene>(runningScene()) != nullptr; }, 3.0));
    EXPECT_EQ(gold(), 25);
}

TEST_F(GameOverUIScreenTest, BackGoesHomeButNotWhileAMessageBoxIsOpen) {
    open(10, 5, 60, false);
    step(kInFrames);
    // Set by hand instead of opening a box. The flag alone must hold Back off, and clearing it
    // must make the key work again.
    data->isMessageBoxOpen = true;
    key(Key::KEY_BACK);
    advance(2.0);
    EXPECT_EQ(runningScene(), scene);
    data->isMessageBoxOpen = false;
    key(Key::KEY_BACK);
    ASSERT_TRUE(advanceUntil([&] { return layerOf<GameLoadingScene>(runningScene()) != nullptr; }, 3.0));
}

// Samples the panel on each frame and notes two kinds of event: the frame where it starts to move
// out, and the frame where its text changes. Five messages give four of each.
TEST_F(GameOverUIScreenTest, FiveTaskMessagesFollowEachOtherEveryOneAndAHalfSeconds) {
    GameOverUI* over = open(10, 5, 60, false);
    step(kInFrames);
    std::vector<LitleTaskObj> messages;
    for (int i = 0; i < 5; ++i) messages.emplace_back("task " + std::to_string(i), "no_such_icon.png");
    over->showTaskMessages(messages);
    eng::Node* panel = GameHelper::getChild(over, "over_tasks_advertising");
    auto* text = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(over, "t_ads_and_tasks"));
    ASSERT_TRUE(panel && text);
    const float home = panel->getPositionX();
    // rfind with position 0 tests for a prefix, so the text may go on after the task's name.
    EXPECT_EQ(text->getString().rfind("task 0", 0), 0u);
    std::vector<int> outFrames, switchFrames;
    std::string shown = text->getString();
    bool out = false;
    for (int frame = 1; frame <= 400; ++frame) {
        step(1);
        // Half a unit of slack, so that rounding in the position does not count as movement.
        const bool isOut = panel->getPositionX() > home + 0.5f;
        // Only the step from home to out is recorded; the frames in between keep the flag set and
        // add nothing.
        if (isOut && !out) outFrames.push_back(frame);
        out = isOut;
        if (text->getString() != shown) {
            shown = text->getString();
            switchFrames.push_back(frame);
        }
    }
    // Frames at 60 per second; each move lasts 12 frames.
    const std::vector<int> expectedOut = {91, 181, 271, 361}, expectedSwitch = {102, 192, 282, 372};
    ASSERT_EQ(outFrames.size(), 4u);
    ASSERT_EQ(switchFrames.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(outFrames[i], expectedOut[i], 1) << i;
        EXPECT_NEAR(switchFrames[i], expectedSwitch[i], 1) << i;
    }
    EXPECT_EQ(shown.rfind("task 4", 0), 0u);
    // The last message brings the panel back to rest: its move in ends well before frame 400.
    EXPECT_FLOAT_EQ(panel->getPositionX(), home);
}

// The clip leaves the icon out (no "AdsMask"; an icon of zero size): the later messages still
// change it, so it must stay alive for them (the sanitizer build sees a freed one).
TEST_F(GameOverUIScreenTest, TaskMessagesKeepTheirIconWhenTheClipLeavesItOut) {
    for (bool withMask : {false, true}) {
        SCOPED_TRACE(withMask ? "with the mask" : "without the mask");
        freshCase();
        data = UserData::getInstance();
        data->setUserMusicID(kLevel);
        GameOverUI* over = open(10, 5, 60, false);
        step(kInFrames);
        // Taken out before the messages start, since they are what looks for the mask. The second
        // pass leaves it in place as a comparison.
        if (!withMask) GameHelper::getChild(over, "AdsMask")->removeFromParent();
        over->showTaskMessages({LitleTaskObj("task 0", "task_fly.png"), LitleTaskObj("task 1", "task_good.png"),
                                LitleTaskObj("task 2", "task_clearance.png")});
        // By the timing of the test above, the third text comes after 192 frames, or 3.2 s, so 4 s
        // cover both changes of the icon.
        advance(4.0);
        auto* text = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(over, "t_ads_and_tasks"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString().rfind("task 2", 0), 0u);
    }
}

// Sharing has to work with a play layer in the scene and without one. With a layer, its role is
// shown for the capture and hidden afterwards; without one, the share must still go out once.
TEST_F(GameOverUIScreenTest, ShareCapturesThePlayLayerWithItsRoleAndSharesTheStorePage) {
    for (bool withLayer : {true, false}) {
        SCOPED_TRACE(withLayer ? "with a play layer" : "without one");
        freshCase();
        data = UserData::getInstance();
        data->setUserMusicID(kLevel);
        StandInPlayLayer* layer = nullptr;
        if (withLayer) {
            layer = StandInPlayLayer::create();
            layer->setContentSize(eng::Size(1136, 640));
            // The tag 125 marks this node as the play layer for the screen, which is not handed a
            // pointer to it.
            scene->addChild(layer, 0, 125);
        }
        java().answer("com/framework/common/PackageUtil.packageName", "com.example.run");
        data->setLevelIsReceive(kLevel, true);  // no finish popup in the way
        GameOverUI* over = open(10, 5, 100, false);
        step(kInFrames);
        tap(dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(over, "sharePanel")));
        // The share runs after the press animation and the capture, so the call is not there right
        // after the tap.
        advance(1.5);
        const auto shares = java().callsOf("com/framework/common/Share.systemShare");
        ASSERT_EQ(shares.size(), 1u);
        // The bridge answered with this package name, so finding it in the argument shows that the
        // text is built from the running package and is not fixed.
        EXPECT_NE(shares[0].args[2].find("com.example.run"), std::string::npos) << shares[0].args[2];
        EXPECT_EQ(shares[0].args[3], "screenshoot.png");
        if (layer) {
            // Exactly two calls, in this order. A missing second one would leave the role visible
            // on the layer.
            EXPECT_EQ(layer->shown, (std::vector<bool>{true, false}));
            ASSERT_EQ(layer->points.size(), 1u);
            EXPECT_FLOAT_EQ(layer->points[0].y, 142.0f);
        }
    }
}

// The offer is still open when the player leaves, so the way out itself has to pay the single
// amount. A second press on restart must find it paid.
TEST_F(GameOverUIScreenTest, APendingSingleAmountIsPaidOnceOnTheWayToARestart) {
    java().answer(std::string(kAds) + ".isVideoReady", true);
    GameOverUI* over = open(25, 0, 30, true);
    step(kInFrames);
    ASSERT_TRUE(over->getIsDoubleGoldPending());
    // The video was accepted but never completed: the box is gone, the lock runs out.
    for (eng::Node* node : over->getChildren()) {
        if (dynamic_cast<MessageBoxUI*>(node)) node->removeFromParent();
    }
    // Outlasts the touch lock; without this wait the tap on restart would be dropped.
    advance(5.5);
    auto* restart = dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(over, "restartPanel"));
    ASSERT_NE(restart, nullptr);
    tap(restart);
    advance(1.5);
    EXPECT_EQ(gold(), 50);
    tap(restart);
    advance(1.5);
    EXPECT_EQ(gold(), 50);
}

// The tasks panel opens the developer page in both languages, with a different address for each.
// The community panel opens a page in English and a popup inside the screen in Chinese.
TEST_F(GameOverUIScreenTest, TheTasksAndCommunityPanelsOpenTheirPagesByLanguage) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        freshCase();  // the fixture's SetUp again: fresh save data at the level
        // Set after freshCase() and before the screen is built, so that the screen starts out in
        // this language.
        if (chinese) eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
        java();  // installed before the screen: every call of the bridge is recorded
        GameOverUI* over = open(10, 5, 60, false);
        step(kInFrames);
        tap(panel(over, "TovaskAdsPanle"));
        const std::string developer = chinese ? build_settings::kDeveloperPageUrlCn : build_settings::kDeveloperPageUrl;
        EXPECT_EQ(openedUrls(), std::vector<std::string>{developer}) << "no task finished: the developer page";
        EXPECT_EQ(layerOf<FollowPopup>(scene), nullptr);
        // A release locks input for a second, so the next tap has to wait a little longer than
        // that.
        advance(1.1);
        tap(panel(over, "KTPanel"));
        EXPECT_EQ(openedUrls().size(), 1u) << "the community panel acts at its press animation's end";
        advance(1.5);
        bool popup = false;
        for (eng::Node* node : over->getChildren()) popup = popup || dynamic_cast<FollowPopup*>(node);
        if (chinese) {
            EXPECT_TRUE(popup);
            EXPECT_EQ(openedUrls().size(), 1u);
        } else {
            EXPECT_FALSE(popup);
            EXPECT_EQ(openedUrls(), (std::vector<std::string>{developer, build_settings::kCommunityPageUrl}));
        }
    }
}

// With a finished task, the panel that otherwise leads to the developer page opens the task dialog
// instead. The test takes a real task from the current list and builds a run that fulfils it.
TEST_F(GameOverUIScreenTest, AFinishedTaskTurnsTheTasksPanelIntoTheWayToTheTaskDialog) {
    java();
    // A run on the first current task's level (with its role) that overshoots every target.
    DailyTasksMgr* tasks = DailyTasksMgr::getInstance();
    const std::vector<CurTask*> current = tasks->getCurTasksVects();
    ASSERT_FALSE(current.empty());
    const DailyTaskCfg row = tasks->getTasksCfg(current.front());
    const std::vector<int> order = GameHelper::getLevelIdSort();
    // The task names a level by its id, while the save data wants its place in the level order, so
    // the id is searched there and the distance from the start is stored.
    const auto at = std::find(order.begin(), order.end(), row.LevelID);
    ASSERT_NE(at, order.end());
    data->setUserMusicID(static_cast<int>(at - order.begin()));
    // Only a positive role id asks for a certain role; otherwise the current one is kept.
    if (row.RoleID > 0) data->setUserRoleID(row.RoleID);
    GameOverUI* over = GameOverUI::create(LevelData{{{}}, {{}}, 1000, 16});
    RunTally& run = over->tally();
    // 500 of each count is meant to exceed whatever target the task sets, so the test need not
    // know which kind it is.
    run.perfectCount = run.coolCount = run.jumpCount = run.glideCount = run.flightCount = 500;
    run.completeCount = 1;
    run.progressPercent = 100;
    // Called after the tally is filled, because the tasks are judged from these counts.
    over->taskArchive();
    scene->addChild(over);
    EXPECT_TRUE(over->getHasFinishedTasks());
    advance(3.0);  // the grant point, the finish popup's reward paid in the meantime or not
    // A full completion can open the reward popup over the panel. When it is there, it is
    // confirmed and its animation awaited, or the tap below would be lost.
    if (eng::Node* popup = over->getChildByTag(GameOverUI::kTagFinishPopup)) {
        tap(GameHelper::getChild(popup, "b_defineCenter"));
        advance(4.0);
    }
    tap(panel(over, "TovaskAdsPanle"));
    EXPECT_TRUE(openedUrls().empty()) << "no page";
    bool dialog = false;
    for (eng::Node* node : over->getChildren()) dialog = dialog || dynamic_cast<DailyTasksUI*>(node);
    EXPECT_TRUE(dialog);
}

// Three situations in which input is locked, each followed by the same press, release and Back.
// None may dim the panel, open a page or leave the scene.
TEST_F(GameOverUIScreenTest, ALockedReleaseDoesNothing) {
    enum class Lock { BeforeTheGrantPoint, AfterARelease, DuringTheRewardAnimation };
    const struct {
        const char* name;
        Lock lock;
    } cases[] = {{"before the grant point", Lock::BeforeTheGrantPoint},
                 {"within a second of a release", Lock::AfterARelease},
                 {"while the reward animation runs", Lock::DuringTheRewardAnimation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();  // the fixture's SetUp again: fresh save data at the level
        java();
        // The reward animation needs a first full completion, so that case runs 40 of 50 at 100
        // percent; the others use a plain run that is paid at once.
        GameOverUI* over = c.lock == Lock::DuringTheRewardAnimation ? open(40, 0, 100, false, 50) : open(10, 5, 60, false);
        switch (c.lock) {
            case Lock::BeforeTheGrantPoint: step(5); break;
            case Lock::AfterARelease:
                step(kInFrames);
                // This release is accepted and takes the lock; 30 frames are half a second, so the
                // lock of one second is still on.
                tap(panel(over, "sharePanel"));
                step(30);
                break;
            case Lock::DuringTheRewardAnimation: {
                step(kInFrames);
                eng::Node* popup = over->getChildByTag(GameOverUI::kTagFinishPopup);
                ASSERT_NE(popup, nullptr);
                tap(GameHelper::getChild(popup, "b_defineCenter"));
                // Half a second into an animation of 2.8 s.
                step(30);
                break;
            }
        }
        // Taken as a baseline, so that the last check counts just the share that follows the lock.
        const int sharesBefore = static_cast<int>(java().callsOf("com/framework/common/Share.systemShare").size());
        eng::ui::Widget* tasks = panel(over, "TovaskAdsPanle");
        // Pressed and released separately, because the dimming can be seen only while the finger
        // is down. The position is converted from the parent's space to the world's first.
        press(tasks->getParent()->convertToWorldSpace(tasks->getPosition()));
        EXPECT_EQ(tasks->getOpacity(), 255) << "no press feedback";
        release();
        key(Key::KEY_BACK);
        EXPECT_TRUE(openedUrls().empty());
        step(20);
        EXPECT_EQ(runningScene(), scene) << "Back did not go home";
        EXPECT_TRUE(openedUrls().empty());
        if (c.lock == Lock::AfterARelease) {
            advance(1.5);
            EXPECT_EQ(static_cast<int>(java().callsOf("com/framework/common/Share.systemShare").size()), sharesBefore + 1)
                << "the release that took the lock still acts";
        }
    }
}

// In play mode 2 the results belong to level id 7, whatever level was chosen before. Level 5 is
// set as that earlier choice, and its records must still be empty at the end.
TEST_F(GameOverUIScreenTest, PlayModeTwoRecordsUnderLevelSevenThroughTheScreen) {
    data->setUserMusicID(5);
    data->playMode = 2;
    data->librarySongId = 3;
    data->setIsFreeMusicRuning(true);
    MusicClassifyMgr::getInstance()->setIsLoveByID(3, true, false);  // no favourite offer
    GameOverUI* over = open(12, 4, 100, false, 20);
    EXPECT_EQ(over->getLevelId(), 7);
    EXPECT_FALSE(data->getIsFreeMusicRuning()) << "the level-trial flag is cleared";
    step(kInFrames);
    // Discards the object in memory, so the checks read what was really stored. From here on the
    // fixture's data pointer must not be used.
    UserData::destroyInstance();
    UserData* stored = UserData::getInstance();
    EXPECT_EQ(stored->getSongHighSocore(7), 12 * 100 + 4 * 60);
    EXPECT_EQ(stored->getLevelDate(7, "perfect"), 12);
    EXPECT_EQ(stored->getLevelDate(7, "good"), 4);
    EXPECT_EQ(stored->getLevelDate(7, "complete"), 1);
    EXPECT_EQ(stored->getMusicCompletionOrModel(7, 2), 100);
    EXPECT_TRUE(stored->getLevelIsReceive(7)) << "the first completion's reward belongs to level 7";
    EXPECT_EQ(stored->getSongHighSocore(5), 0);
    EXPECT_EQ(stored->getLevelDate(5, "perfect"), 0);
}

// The burst is attached to the gold text itself, so it is looked for among that node's children.
TEST_F(GameOverUIScreenTest, AGoldGrantBurstsCoinsOnTheGoldText) {
    GameOverUI* over = open(10, 5, 60, false);
    step(kInFrames);
    ASSERT_EQ(gold(), 25);
    eng::Node* text = GameHelper::getChild(over, "t_gold_number");
    ASSERT_NE(text, nullptr);
    eng::ParticleSystemQuad* burst = nullptr;
    for (eng::Node* node : text->getChildren()) {
        if (auto* p = dynamic_cast<eng::ParticleSystemQuad*>(node)) burst = p;
    }
    ASSERT_NE(burst, nullptr);
    EXPECT_NE(burst->getFile().find("Coin.plist"), std::string::npos);
    EXPECT_EQ(burst->getPositionType(), eng::ParticleSystem::PositionType::GROUPED);
    // At (0.5, 0.8) of the gold text measured with the base gold ("25", while it shows "0" now).
    const eng::Size measured = over->getGoldTextSize();
    // The measured size belongs to a longer text than the one shown now. Using the current content
    // size would put the burst too far to the left.
    EXPECT_GT(measured.width, text->getContentSize().width);
    EXPECT_FLOAT_EQ(burst->getPositionX(), measured.width * 0.5f);
    EXPECT_FLOAT_EQ(burst->getPositionY(), measured.height * 0.8f);
    // Past the life of the effect, which has to take itself off the text; otherwise each grant
    // would leave a node behind.
    advance(3.0);
    int left = 0;
    for (eng::Node* node : text->getChildren()) left += dynamic_cast<eng::ParticleSystemQuad*>(node) != nullptr;
    EXPECT_EQ(left, 0) << "removed when finished";
}

TEST_F(GameOverUIScreenTest, TheScreenFontsAreAmongTheAssets) {
    for (const char* font : {"res/fonts/font3.ttf", "res/fonts/tswd.ttf"}) {
        // A font that cannot be found resolves to the system font, so a different path means that
        // the file was located.
        EXPECT_NE(eng::FontRasterizer::getInstance()->resolveFont(font), eng::FontRasterizer::systemFontPath()) << font;
    }
}

// ---- Ripples and the recording button (recording is never available on this platform, so
// the tests ask for the available set-up themselves)

class GameOverUIRecordingTest : public GameOverUIScreenTest {
protected:
    // The sheets are loaded after the base set-up, because both the ripple lookup and the cover
    // check compare against frames from the cache.
    void SetUp() override {
        GameOverUIScreenTest::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/gameover.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/common/level_cover_sheet.plist");
    }
    // Ripples carry no name or tag here, so they are recognised by sharing the cached frame. The
    // result is in child order, so the oldest ripple comes first.
    static std::vector<eng::Sprite*> ripples(GameOverUI* over) {
        std::vector<eng::Sprite*> found;
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("ripple.png");
        for (eng::Node* node : GameHelper::getChild(over, "root")->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(node);
            if (sprite && frame && sprite->getSpriteFrame() == frame) found.push_back(sprite);
        }
        return found;
    }
    static eng::ui::ImageView* rec(GameOverUI* over) {
        return dynamic_cast<eng::ui::ImageView*>(GameHelper::getChild(over, "rec"));
    }
};

TEST_F(GameOverUIRecordingTest, UnavailableRecordingHidesTheButtonsAndShowsNoRipples) {
    GameOverUI* over = open(10, 5, 60, false);
    step(kInFrames);
    ASSERT_NE(rec(over), nullptr);
    EXPECT_FALSE(rec(over)->isVisible());
    EXPECT_EQ(rec(over)->getLocalZOrder(), 10);
    auto* recBg = panel(over, "recBg");
    ASSERT_NE(recBg, nullptr);
    EXPECT_FALSE(recBg->isVisible());
    // Hidden is not enough: touch must be off as well.
    EXPECT_FALSE(recBg->isTouchEnabled());
    auto* cover = dynamic_cast<eng::Sprite*>(GameHelper::getChild(recBg, "levelCover"));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getSpriteFrame(), eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("level_cover_1.png"))
        << "the level's cover from its collection row";
    EXPECT_FALSE(over->getIsRecordAvailable());
    // Past the point, 100 frames in, at which the next test sees the first ripple.
    advance(3.0);
    EXPECT_TRUE(ripples(over).empty());
}

TEST_F(GameOverUIRecordingTest, RipplesEverySixtiethFrameEachGrowingAndFadingForTwoSeconds) {
    GameOverUI* over = open(10, 5, 60, false);
    // Called before any frame has run, so the count of frames below begins at the screen's entry.
    over->setUpRecording(true);
    // The update starts 0.6667 s (40 frames) after entering; the 60th update adds the first.
    int first = 0;
    for (int frame = 1; frame <= 200 && !first; ++frame) {
        step(1);
        if (!ripples(over).empty()) first = frame;
    }
    EXPECT_NEAR(first, 100, 1);
    eng::Sprite* ripple = ripples(over).front();
    const eng::Size root = GameHelper::getChild(over, "root")->getContentSize();
    EXPECT_FLOAT_EQ(ripple->getPositionX(), root.width * 0.574f);
    EXPECT_FLOAT_EQ(ripple->getPositionY(), root.height * 0.68f);
    EXPECT_FLOAT_EQ(ripple->getRotation(), 45.0f);
    EXPECT_LT(ripple->getScale(), 0.1f);
    // Half of the two-second life: the scale has grown to about 1 and the opacity has fallen to
    // half of 255, about 128.
    step(60);
    EXPECT_EQ(ripples(over).size(), 2u) << "the next one a second later";
    EXPECT_NEAR(ripple->getScale(), 1.0f, 0.05f);
    EXPECT_NEAR(ripple->getOpacity(), 128, 3);
    // 121 frames after the first ripple: it has ended, the second is still there and a third has
    // started, so the count is again 2. The pointer to the first must not be used beyond this
    // step.
    step(61);
    EXPECT_EQ(ripples(over).size(), 2u) << "the first went after 2 s";
    // Home stops them: no new ripple after the release.
    tap(panel(over, "homePanel"));
    // The press on home switches the recording state off at once, and with it the source of new
    // ripples.
    EXPECT_FALSE(over->getIsRecordAvailable());
    step(40);
    EXPECT_LE(ripples(over).size(), 2u);
}

// One button switches both ways. Each press must change the stored flag, the image and the toast
// together, or the player would see a state that does not apply.
TEST_F(GameOverUIRecordingTest, TheRecordingButtonTogglesTheFlagWithItsToastAndImage) {
    java();
    GameOverUI* over = open(10, 5, 60, false);
    step(kInFrames);
    over->setUpRecording(true);
    ASSERT_TRUE(rec(over)->isVisible());
    ASSERT_TRUE(rec(over)->isTouchEnabled());
    eng::LogCapture log;
    tap(rec(over));
    EXPECT_TRUE(data->getIsRec());
    EXPECT_EQ(rec(over)->getFileName(), "rec_02.png");
    EXPECT_TRUE(played("effect/button.mp3"));
    // Toasts are added to the scene and not to the screen, so the scene's children are searched
    // for a matching text.
    auto toastShows = [&](const char* text) {
        for (eng::Node* node : scene->getChildren()) {
            auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(node, "TipText"));
            if (label && label->getString() == text) return true;
        }
        return false;
    };
    EXPECT_TRUE(toastShows("Recording on"));
    // Waits out the lock that the first release set; an earlier second tap would be ignored.
    advance(1.5);
    tap(rec(over));
    EXPECT_FALSE(data->getIsRec());
    EXPECT_EQ(rec(over)->getFileName(), "rec_01.png");
    EXPECT_TRUE(toastShows("Recording off"));
}

// The flag survives from one run to the next, so it can be on with nothing recorded. The first
// screen must then clear it; the second, with a recording under way, must keep it and later offer
// the playback button.
TEST_F(GameOverUIRecordingTest, AFlagWithoutARecordingIsClearedAndARecordingComesBackAfterACoinFlight) {
    data->setIsRec(true);
    GameOverUI* over = open(10, 5, 60, false);
    over->setUpRecording(true);
    EXPECT_FALSE(data->getIsRec()) << "nothing was recorded";
    EXPECT_EQ(rec(over)->getFileName(), "rec_01.png");
    // Removed before the second screen is built, so that two screens do not answer the same input
    // and notifications.
    over->removeFromParent();

    java();
    data->setIsRec(true);
    data->setIsRecording(true);
    over = open(10, 5, 60, false);
    over->setUpRecording(true);
    EXPECT_TRUE(data->getIsRec());
    EXPECT_EQ(rec(over)->getFileName(), "rec_02.png");
    auto* recBg = panel(over, "recBg");
    step(kInFrames);  // the grant at the grant point starts a coin fly-in
    EXPECT_FALSE(recBg->isVisible());
    // The fly-in starts around frame 30 and 40 frames have been stepped, so this is roughly 1.2 s
    // after it. Another 0.6 s makes about 1.8 s, past the 1.5 s.
    advance(1.0);
    EXPECT_FALSE(recBg->isVisible()) << "1.5 s after the fly-in started";
    advance(0.6);
    EXPECT_TRUE(recBg->isVisible());
    EXPECT_TRUE(recBg->isTouchEnabled());
    // The button shrinks into place: it is already below 1.2 here and has to settle at 1 within
    // the next 0.6 s.
    EXPECT_LT(recBg->getScale(), 1.2f);
    advance(0.6);
    EXPECT_NEAR(recBg->getScale(), 1.0f, 0.01f);
    tap(recBg);
    EXPECT_EQ(java().callsOf("com/framework/common/ReplayVideo.startPlay").size(), 1u) << "the recording is played back";
}

}  // namespace
