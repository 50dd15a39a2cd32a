// The pause screen: its grade and texts, the continue countdown over a real song-level run, the
// restart timing and the Back key.
#include "dialogs/StopUI.h"

#include <gtest/gtest.h>

#include <string>

#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/SceneTags.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"
#include "social/GameRankLayer.h"
#include "tests/support/Harness.h"
#include "tests/support/RunFixture.h"

namespace {

using testing_support::Harness;
using testing_support::RunFixture;
using testing_support::SceneHarness;
using Key = eng::EventKeyboard::KeyCode;

// Builds a pause screen without a run behind it. The tally is filled in after create() but before
// the caller's addChild(), so the screen has its numbers by the time it enters a scene. The tag is
// the one under which pauseRun() finds the screen of a real run.
StopUI* makeScreen(int perfect, int cool, int pass, int miss, uint64_t total) {
    StopUI* stop = StopUI::create(LevelData{{{}}, {{}}, total, 16});
    EXPECT_NE(stop, nullptr);
    RunTally& run = stop->tally();
    run.perfectCount = perfect;
    run.coolCount = cool;
    run.passCount = pass;
    run.missCount = miss;
    run.progressPercent = 42;
    stop->setTag(kStopUITag);
    return stop;
}

class StopUITest : public SceneHarness {
protected:
    std::string text(const char* name) const { return findWidget<eng::ui::Text>(name)->getString(); }
};

TEST_F(StopUITest, TheGradeSoFar) {
    // With ten notes in the level, 9 perfect give SSS, 8 give S and 7 give B. The last row has no
    // miss at all, yet its three cool hits do not lift it, so they do not count as perfect ones.
    // The first row covers a pause before anything was judged.
    struct Row {
        const char* what;
        int perfect, cool, pass, miss;
        const char* frame;
    } rows[] = {{"nothing judged", 0, 0, 0, 0, "score_value_c.png"},
                {"9 of 10 perfect", 9, 0, 0, 1, "score_value_sss.png"},
                {"8 of 10 perfect", 8, 1, 1, 0, "score_value_s.png"},
                {"7 of 10 perfect", 7, 3, 0, 0, "score_value_b.png"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshCase();
        StopUI* stop = makeScreen(r.perfect, r.cool, r.pass, r.miss, 10);
        scene->addChild(stop);
        EXPECT_EQ(stop->getGradeFrame(), r.frame);
    }
}

TEST_F(StopUITest, TheTextsAndTheWithdrawnButtons) {
    UserData* data = UserData::getInstance();
    data->setUserMusicID(1);
    // Stored under the level id of song 1, the song selected above, and before the screen is
    // built, so that "BEST:" has a score to show.
    data->setSongHighSocore(GameHelper::getLevelIdAt(1), 1234);
    StopUI* stop = makeScreen(3, 2, 0, 0, 10);
    scene->addChild(stop);
    // These texts are filled in from the tally even though some of their widgets are hidden, as
    // the loop below checks.
    EXPECT_EQ(text("t_speed_progress"), "42%");
    EXPECT_EQ(text("t_cost"), "420");
    EXPECT_EQ(text("t_gold_number"), "8");
    EXPECT_EQ(text("t_best"), "BEST:1234");
    std::string title = GameHelper::getLevelName(GameHelper::getLevelIdAt(1));
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII letters.
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Guards the comparison that follows: two empty strings would also be equal.
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(text("t_cover"), title);
    for (const char* name : {"t_speed_progress", "t_cost", "CoinParent", "over_btn_share", "sharePanel", "KTPanel",
                             "over_back_home", "over_back_home_frame", "overShare", "over_new_record"}) {
        EXPECT_FALSE(findWidget<eng::Node>(name)->isVisible()) << name;
    }
    EXPECT_TRUE(findWidget<eng::Node>("rankPanel")->isVisible());
    EXPECT_EQ(findWidget<eng::Node>("homePanel")->getPosition(), findWidget<eng::Node>("over_btn_share_frame")->getPosition())
        << "home takes the share button's place";
    EXPECT_FALSE(text("t_ads_and_tasks").empty());
}

TEST_F(StopUITest, AChartSongMissingFromTheCatalogueGivesAnEmptyTitle) {
    UserData* data = UserData::getInstance();
    data->playMode = 2;
    // An id that the song catalogue does not hold, so the look-up of the title fails.
    data->librarySongId = 987654;
    scene->addChild(makeScreen(0, 0, 0, 0, 10));
    EXPECT_EQ(text("t_cover"), "");
    EXPECT_FALSE(findWidget<eng::Node>("rankPanel")->isVisible()) << "no leaderboard in chart mode";
}

TEST_F(StopUITest, AShareRewardIsPaidWhileSomeAreLeft) {
    UserData* data = UserData::getInstance();
    data->setUserGoldNumber(100);
    // One rewarded share is left: the first notification pays 200 (100 to 300) and uses it up, so
    // the second must pay nothing.
    data->setUserShareTimes(1);
    scene->addChild(makeScreen(0, 0, 0, 0, 10));
    auto* centre = eng::NotificationCenter::getInstance();
    centre->postNotification(kNotificationShareSuccessful);
    EXPECT_EQ(data->getUserGoldNumber(), 300);
    EXPECT_EQ(data->getUserShareTimes(), 0);
    // Shown by hand so that the check at the end proves something: even an unpaid share must hide
    // the panel again.
    findWidget<eng::Node>("overShare")->setVisible(true);
    centre->postNotification(kNotificationShareSuccessful);
    EXPECT_EQ(data->getUserGoldNumber(), 300) << "none left today";
    EXPECT_FALSE(findWidget<eng::Node>("overShare")->isVisible());
}

TEST_F(StopUITest, BackWaitsWhileACurrencyBoxIsOpenAndAfterTheLeaderboard) {
    StopUI* stop = makeScreen(0, 0, 0, 0, 10);
    scene->addChild(stop);
    // The flag lives in the shared UserData, not in the screen, so the test can set it without
    // opening a box.
    UserData::getInstance()->isMessageBoxOpen = true;
    key(Key::KEY_BACK);
    EXPECT_TRUE(stop->getIsCanTouch());
    UserData::getInstance()->isMessageBoxOpen = false;
    tap(findWidget<eng::ui::Widget>("rankPanel"));
    EXPECT_FALSE(stop->getIsCanTouch());
    key(Key::KEY_BACK);
    // An accepted Back would have changed the tag to kTagHome, so the unchanged tag shows that the
    // key was ignored.
    EXPECT_EQ(stop->getLastButtonTag(), StopUI::kTagRank) << "Back is refused under the leaderboard";
    advance(1.5);
    bool rankShown = false;
    for (eng::Node* child : stop->getChildren()) rankShown = rankShown || dynamic_cast<GameRankLayer*>(child);
    EXPECT_TRUE(rankShown) << "the leaderboard over the screen";
    // Posted by hand in place of the leaderboard closing; this notification is what gives the
    // screen its touch back.
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    EXPECT_TRUE(stop->getIsCanTouch());
}

TEST_F(StopUITest, WithoutAPlayLayerTheCountdownEndsAndTheScreenStays) {
    // No run is behind this screen, so the test loads the running sheet itself before the
    // countdown starts.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/running.plist");
    StopUI* stop = makeScreen(0, 0, 0, 0, 10);
    scene->addChild(stop);
    stop->continueGameCountdown();
    // Outlasts the 3 s countdown. With no play layer to resume, the screen stays on the scene,
    // though its scene file remains hidden.
    advance(5);
    EXPECT_EQ(layerOf<StopUI>(scene), stop);
    EXPECT_FALSE(GameHelper::getChild(stop, "GameStop")->isVisible());
}

// ---- Over a real run ----------------------------------------------------------------------------

class StopUIRunTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        UserData::getInstance()->setIsCrash(false);
    }
    // Runs the fixture level for two seconds, then pauses it as its pause button does.
    StopUI* pauseRun(RunFixture& run) {
        advance(2.5);
        run.layer()->gamePause();
        step(1);
        auto* stop = dynamic_cast<StopUI*>(run.scene()->getChildByTag(kStopUITag));
        EXPECT_NE(stop, nullptr);
        step(30);  // past "in"
        return stop;
    }
    void tapPanel(StopUI* stop, const char* name) {
        tap(dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(stop, name)));
    }
    // Frames from now until the running scene is no longer `scene` (a fade or a new scene).
    int framesUntilLeaving(eng::Scene* scene, int most) {
        // Counts from 1 and returns -1 when the limit is reached, which is why callers check for a
        // result above 0. The old scene's pointer is only compared, never followed, so it does not
        // matter whether that scene still exists.
        for (int n = 1; n <= most; ++n) {
            step(1);
            if (runningScene() != scene) return n;
        }
        return -1;
    }
};

TEST_F(StopUIRunTest, ContinueCountsThreeTwoOneThenTheRunMovesAgain) {
    RunFixture run(testing_support::fixtureLevel());
    GameMapsLayer* layer = run.layer();
    ASSERT_NE(layer, nullptr);
    StopUI* stop = pauseRun(run);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(layer->isGamePaused());
    tapPanel(stop, "continuePanel");
    eng::Node* sceneFile = GameHelper::getChild(stop, "GameStop");
    int toActionOver = 0;
    // Ends at 60 frames, so that a scene file that never hides fails the assertion below instead
    // of hanging the test. The frame on which it hides is frame 0 for all counts that follow.
    while (sceneFile->isVisible() && toActionOver < 60) {
        step(1);
        ++toActionOver;
    }
    ASSERT_LT(toActionOver, 60) << "the press animation's actionOver hides the scene file";
    auto* frames = eng::SpriteFrameCache::getInstance();
    eng::Sprite* digit = nullptr;
    for (eng::Node* child : stop->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        // The digit is recognised by the frame it displays. The same sprite is then expected to
        // change its frame for each number.
        if (sprite && sprite->isFrameDisplayed(frames->getSpriteFrameByName("resurrection_countdown_3.png"))) digit = sprite;
    }
    ASSERT_NE(digit, nullptr);
    // The distance the run has moved; it must stand still through the whole countdown and grow
    // again only after it.
    const float length = layer->moveLength;
    // Each digit lasts 60 frames, and the pairs sit on either side of a change: frame 59 still
    // shows 3, frame 60 already 2.
    const std::pair<int, const char*> shown[] = {{59, "resurrection_countdown_3.png"}, {60, "resurrection_countdown_2.png"},
                                                 {119, "resurrection_countdown_2.png"}, {120, "resurrection_countdown_1.png"},
                                                 {179, "resurrection_countdown_1.png"}};
    int at = 0;
    for (const auto& [frame, name] : shown) {
        // The table holds absolute frames, so only the difference is stepped: 59, 1, 59, 1, 59,
        // which ends on frame 179.
        step(frame - at);
        at = frame;
        EXPECT_TRUE(digit->isFrameDisplayed(frames->getSpriteFrameByName(name))) << frame;
        EXPECT_TRUE(layer->isGamePaused()) << frame;
        EXPECT_EQ(layer->moveLength, length) << frame;
    }
    step(1);  // 180 frames after actionOver
    EXPECT_FALSE(layer->isGamePaused());
    EXPECT_GT(layer->moveLength, length) << "the run moves again";
    // Asked of the scene by tag, because `stop` must not be used once the screen has removed
    // itself.
    EXPECT_EQ(run.scene()->getChildByTag(kStopUITag), nullptr) << "the screen removed itself";
    advance(1);
    EXPECT_EQ(layer->progressRoot->getOpacity(), 255) << "the HUD faded back in";
}

TEST_F(StopUIRunTest, BackDuringTheCountdownDoesNotLeave) {
    RunFixture run(testing_support::fixtureLevel());
    StopUI* stop = pauseRun(run);
    ASSERT_NE(stop, nullptr);
    stop->continueGameCountdown();
    step(30);
    // Called half a second into the countdown. Even after this, Back must not lead home, since the
    // run is about to resume.
    stop->backStopayer();  // a toast ending over the screen
    key(Key::KEY_BACK);
    // Longer than the 2.5 s that remain, so the countdown has ended and the run must be moving in
    // the same scene.
    advance(4);
    EXPECT_EQ(runningScene(), run.scene()) << "no way home";
    EXPECT_FALSE(run.layer()->isGamePaused());
}

TEST_F(StopUIRunTest, ARestartWaitsHalfASecondOnceTheTutorialIsDone) {
    // Indexed by the bool below: [0] without the tutorial done, [1] with it.
    int frames[2] = {0, 0};
    for (bool tutorialDone : {false, true}) {
        freshCase();
        UserData::getInstance()->setIsCrash(false);
        RunFixture run(testing_support::fixtureLevel());
        StopUI* stop = pauseRun(run);
        ASSERT_NE(stop, nullptr);
        // Set after the pause and before the tap, so the two passes differ in nothing but this
        // flag.
        eng::UserDefault::getInstance()->setBoolForKey("isTutorial", tutorialDone);
        tapPanel(stop, "restartPanel");
        tapPanel(stop, "restartPanel");  // refused: the panel locks for 1 s
        frames[tutorialDone] = framesUntilLeaving(run.scene(), 120);
        ASSERT_GT(frames[tutorialDone], 0);
        // While a fade is under way the director's running scene is the transition itself, not the
        // scene it leads to.
        EXPECT_NE(dynamic_cast<eng::TransitionFade*>(runningScene()), nullptr) << "a 1 s fade";
    }
    EXPECT_LE(frames[0], 22) << "at the press animation's end";
    // Subtracting the two counts cancels the length of the press animation and leaves the wait
    // alone: 30 frames, or half a second at 60 frames a second.
    EXPECT_EQ(frames[1] - frames[0], 30);
}

TEST_F(StopUIRunTest, BackLeadsHomeOnceAndHomeLeavesOnce) {
    RunFixture run(testing_support::fixtureLevel());
    StopUI* stop = pauseRun(run);
    ASSERT_NE(stop, nullptr);
    key(Key::KEY_BACK);
    EXPECT_FALSE(stop->getIsCanTouch());
    EXPECT_EQ(stop->getLastButtonTag(), StopUI::kTagHome);
    ASSERT_GT(framesUntilLeaving(run.scene(), 60), 0);
    // Waits until the fade is over, since before that the running scene would still be the
    // transition and layerOf would not look into the loading scene.
    advance(1.1);
    EXPECT_NE(layerOf<GameLoadingScene>(runningScene()), nullptr) << "the loading scene that leads home";
}

}  // namespace
