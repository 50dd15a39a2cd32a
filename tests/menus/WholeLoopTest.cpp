// The whole loop on the sample assets, as a player goes through it: launch, the headphone
// notice, the title, the main menu, role selection, the loading scene, a song-level run of
// level 1 played by itself, its results, a restart and its results, and home through the
// loading scene to the menu.
#include <gtest/gtest.h>

#include <string>

#include "core/app/AppDelegate.h"
#include "core/app/LaunchScene.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/CoinFlyUI.h"
#include "dialogs/GameOverReckoning.h"
#include "dialogs/GameOverUI.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menus/GameHeadphoneLayer.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "menus/GameStartLayer.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"
#include "tests/support/Harness.h"

namespace {


class WholeLoopTest : public testing_support::AppHarness {
protected:
    // Frames stepped until `done`, or -1 when `maxSeconds` pass first.
    int framesUntil(const std::function<bool()>& done, double maxSeconds) {
        const int most = static_cast<int>(maxSeconds * 60 + 0.5);
        for (int n = 0; n <= most; ++n) {
            if (done()) return n;
            step();
        }
        return -1;
    }

    template <typename T>
    bool fadingTo() const {
        auto* fade = dynamic_cast<eng::TransitionFade*>(runningScene());
        return fade && layerOf<T>(fade->getInScene()) != nullptr;
    }

    GameOverUI* results() const {
        eng::Scene* scene = runningScene();
        return scene && scene->getTag() == kRunSceneTag
                   ? dynamic_cast<GameOverUI*>(scene->getChildByTag(kGameOverUITag))
                   : nullptr;
    }

    // The coins flying in take every touch until they land.
    bool hasCoinFly() const {
        std::vector<eng::Node*> nodes;
        GameHelper::getChildren(runningScene(), nodes);
        for (eng::Node* node : nodes) {
            if (dynamic_cast<CoinFlyUI*>(node)) return true;
        }
        return false;
    }
};

TEST_F(WholeLoopTest, FromLaunchThroughTwoRunsBackToTheMenu) {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    settings->setBoolForKey("isTutorial", true);
    settings->setBoolForKey("isFinishSOSTutorial", true);
    UserData* data = UserData::getInstance();
    data->setUserMusicID(1);  // level 1
    const int goldAtStart = data->getUserGoldNumber();
    const int model = data->getUserMusicModel(1);

    // Launch image 1 s, headphone notice 4 s, a 1 s fade to the title.
    launch();
    step(1);
    ASSERT_NE(runningLayer<LaunchScene>(), nullptr);
    step(59);
    EXPECT_NE(runningLayer<LaunchScene>(), nullptr);
    step(1);
    ASSERT_NE(runningLayer<GameHeadphoneLayer>(), nullptr);
    step(239);
    EXPECT_NE(runningLayer<GameHeadphoneLayer>(), nullptr);
    step(1);
    ASSERT_TRUE(fadingTo<GameStartLayer>());
    EXPECT_EQ(framesUntil([&] { return runningLayer<GameStartLayer>() != nullptr; }, 2), 61);

    // The title takes its tap once "inOver" has come; a 1 s fade to the menu.
    auto* title = runningLayer<GameStartLayer>();
    ASSERT_GE(framesUntil([&] { return title->isInOver(); }, 2), 0);
    tap(eng::Vec2(568, 320));
    step();
    ASSERT_TRUE(fadingTo<GameMenuScene>());
    EXPECT_EQ(framesUntil([&] { return runningLayer<GameMenuScene>() != nullptr; }, 1.2), 61);

    // The menu settles 0.5 s after it was made, during the fade: the stored index, level 1's music.
    GameMenuScene* menu = runningLayer<GameMenuScene>();
    EXPECT_EQ(menu->getCurMusicIndex(), 1);
    EXPECT_EQ(menu->getMusicLevelId(), 1);
    ASSERT_GE(framesUntil([&] { return menu->getIsCanTouch() && menu->getIsCanMove(); }, 2), 0);

    // The menu's start fades to role selection.
    tap(GameHelper::getChild(menu, "startLayout"));
    ASSERT_GT(framesUntil([&] { return fadingTo<GameSelectRole>(); }, 1), 0);
    EXPECT_EQ(framesUntil([&] { return runningLayer<GameSelectRole>() != nullptr; }, 1.2), 61);
    data->setIsTest(true);  // the menu's set-up switched autoplay off; collisions stay on
    GameSelectRole* select = runningLayer<GameSelectRole>();
    const int role = select->getCurRoleIndex();

    // Start: the press animation, the "start" animation, and the loading scene without a fade.
    tap(GameHelper::getChild(select, "startLayout"));
    const int toLoading = framesUntil([&] { return runningLayer<GameLoadingScene>() != nullptr; }, 2);
    EXPECT_GE(toLoading, 60);
    EXPECT_LE(toLoading, 63);
    EXPECT_EQ(data->getUserRoleID(), role);

    // The loading scene hands the level to the play layer 3 s later; the run plays itself.
    EXPECT_EQ(framesUntil([&] { return runningLayer<GameMapsLayer>() != nullptr; }, 4), 180);
    ASSERT_GT(framesUntil([&] { return results() != nullptr; }, 300), 0);
    GameOverUI* screen = results();
    const RunTally first = screen->tally();
    const uint64_t noteTotal = screen->level().noteTotal;
    EXPECT_EQ(first.progressPercent, 100);
    EXPECT_GT(first.perfectCount, 0);
    EXPECT_EQ(first.missCount, 0);
    EXPECT_EQ(screen->getScore(), reckoning::score(first));
    EXPECT_EQ(screen->getGradeFrame(), reckoning::gradeFrame(reckoning::gradePercent(first, noteTotal)));
    const int firstGold = reckoning::runGold(first, false, model);
    EXPECT_EQ(screen->getRunGold(), firstGold);

    // The first full completion offers its reward: pressed, it pays three times the gold.
    ASSERT_GT(framesUntil([&] { return screen->getIsGoldDecided(); }, 5), 0);
    eng::Node* popup = screen->getChildByTag(GameOverUI::kTagFinishPopup);
    ASSERT_NE(popup, nullptr);
    tap(GameHelper::getChild(popup, "b_defineCenter"));
    ASSERT_GT(framesUntil([&] { return screen->getIsCanTouch() && !hasCoinFly(); }, 6), 0);
    EXPECT_EQ(data->getUserGoldNumber(), goldAtStart + firstGold);

    // Restart: a new play layer from the kept level through a 1 s fade, no loading scene.
    tap(GameHelper::getChild(screen, "restartPanel"));
    ASSERT_GT(framesUntil([&] { return fadingTo<GameMapsLayer>(); }, 2), 0);
    EXPECT_EQ(framesUntil([&] { return runningLayer<GameMapsLayer>() != nullptr && !results(); }, 1.2), 61);
    ASSERT_GT(framesUntil([&] { return results() != nullptr; }, 300), 0);
    screen = results();
    const RunTally second = screen->tally();
    EXPECT_EQ(second.perfectCount, first.perfectCount);
    EXPECT_EQ(second.coolCount, first.coolCount);
    EXPECT_EQ(second.passCount, first.passCount);
    EXPECT_EQ(second.missCount, first.missCount);
    EXPECT_EQ(second.progressPercent, first.progressPercent);
    EXPECT_EQ(second.jumpCount, first.jumpCount);
    EXPECT_EQ(screen->getScore(), reckoning::score(first));
    // The reward is taken: the second run's gold comes at once, without a popup.
    const int secondGold = reckoning::runGold(second, true, model);
    EXPECT_EQ(screen->getRunGold(), secondGold);
    ASSERT_GT(framesUntil([&] { return screen->getIsGoldDecided(); }, 5), 0);
    EXPECT_EQ(screen->getChildByTag(GameOverUI::kTagFinishPopup), nullptr);
    EXPECT_EQ(data->getUserGoldNumber(), goldAtStart + firstGold + secondGold);
    ASSERT_GT(framesUntil([&] { return screen->getIsCanTouch() && !hasCoinFly(); }, 6), 0);

    // Home: the press animation, then the loading scene's way home to the menu.
    tap(GameHelper::getChild(screen, "homePanel"));
    ASSERT_GT(framesUntil([&] { return fadingTo<GameLoadingScene>(); }, 2), 0);
    ASSERT_GT(framesUntil([&] { return runningLayer<GameMenuScene>() != nullptr; }, 6), 0);
    EXPECT_EQ(runningLayer<GameMenuScene>()->getCurMusicIndex(), 1) << "the second menu shows the stored index";

    // What the next launch reads: the best score, the counters of both runs, both grants.
    UserData::destroyInstance();
    UserData* saved = UserData::getInstance();
    EXPECT_EQ(saved->getSongHighSocore(1), reckoning::score(first));
    EXPECT_EQ(saved->getLevelDate(1, "perfect"), 2 * first.perfectCount);
    EXPECT_EQ(saved->getLevelDate(1, "jump"), 2 * first.jumpCount);
    EXPECT_EQ(saved->getLevelDate(1, "complete"), 2 * first.completeCount);
    EXPECT_EQ(saved->getUserGoldNumber(), goldAtStart + firstGold + secondGold);
}

}  // namespace
