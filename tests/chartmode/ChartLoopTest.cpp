// Chart runs from the main menu: from the loved-songs list to the results screen, a restart and
// home; from the world level's start to the results' favourite offer, each through role
// selection's start and the loading scene.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "chartmode/GameMapsLayer2.h"
#include "chartmode/MusicClassifyMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "engine/base/Random.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "menus/LovedUI.h"
#include "run/GameLoadingScene.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

constexpr int kSong = 1;  // the sample folder "res/Levels/Level1", "Night Run"

// Holds what both runs share: the saved state they start from, null-tolerant lookups that can be
// polled while scenes change, and the start from role selection.
class ChartLoopTest : public Harness {
protected:
    // The harness has to be set up before the engine's singletons are used. Song 1 is stored as
    // the only loved song; the second test empties that list again.
    void SetUp() override {
        Harness::SetUp();
        for (const char* sheet : {"res/common/level_cover_sheet.plist", "res/gaming/ui/menu1.plist"}) {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        data = UserData::getInstance();
        eng::UserDefault::getInstance()->setStringForKey("LOVE_DIS", std::to_string(kSong));
        data->setUserMusicID(0);
    }
    bool settled(GameMenuScene* menu) const { return menu && menu->getIsCanTouch() && menu->getIsCanMove(); }
    // During a scene change the running scene is the transition itself, so differing from `old` is
    // not enough: the wait lasts until the transition has given way to the new scene.
    bool handedOver(eng::Scene* old) const {
        return runningScene() != old && !dynamic_cast<eng::TransitionScene*>(runningScene());
    }
    // Gives null for any scene without the run tag, so it can be polled while the loading scene is
    // still up.
    GameMapsLayer2* chartLayer() const {
        eng::Scene* scene = runningScene();
        if (!scene || scene->getTag() != kRunSceneTag) return nullptr;
        return dynamic_cast<GameMapsLayer2*>(scene->getChildByTag(kPlayLayerTag));
    }
    // The results are looked up as a child of the running scene, not of the play layer.
    GameOverUI* results() const {
        eng::Scene* scene = runningScene();
        return scene ? dynamic_cast<GameOverUI*>(scene->getChildByTag(kGameOverUITag)) : nullptr;
    }
    void tapNamed(eng::Node* root, const char* name) { tap(GameHelper::getChild(root, name)); }
    // The start button: its press, the scene's "start" animation, then the loading scene.
    void startFromRoleSelection() {
        GameSelectRole* select = runningLayer<GameSelectRole>();
        // A fatal assertion leaves only this helper, not the test that called it; the wait for the
        // chart layer after each call is what then stops the test.
        ASSERT_NE(select, nullptr);
        tapNamed(select, "startLayout");
        ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameLoadingScene>() != nullptr; }, 2));
    }

    UserData* data = nullptr;
};

// Plays the same chart twice under autoplay, so the second tally can be checked against the first:
// note state left over from the first run would show up as a changed counter.
TEST_F(ChartLoopTest, FromTheLovedListToTheResultsARestartAndHome) {
    runScene(GameMenuScene::createScene());
    GameMenuScene* menu = runningLayer<GameMenuScene>();
    ASSERT_TRUE(advanceUntil([&] { return settled(menu); }, 2.0));

    tapNamed(menu, "b_loved");
    auto* loved = dynamic_cast<LovedUI*>(menu->getChildByTag(GameMenuScene::kTagOwnBack));
    ASSERT_NE(loved, nullptr);
    ASSERT_EQ(loved->getList()->getItems().size(), 1u);
    tap(loved->getList()->getItems()[0]->getChildByTag(LovedUI::kArrowTag));
    // Gives the difficulty buttons time to appear before they are searched for.
    step(18);
    eng::Node* normal = nullptr;
    // The difficulty buttons share one tag, so position tells them apart: the one at the list's
    // own x is picked, and the check below expects it to choose chart variant 2.
    for (eng::Node* child : loved->getList()->getParent()->getChildren()) {
        if (child->getTag() == LovedUI::kDifficultyTag && child->getPositionX() == loved->getList()->getPositionX()) {
            normal = child;
        }
    }
    ASSERT_NE(normal, nullptr);
    // Remembered before the tap, because handedOver needs the old scene to compare with.
    eng::Scene* menuScene = runningScene();
    tap(normal);
    ASSERT_TRUE(advanceUntil([&] { return handedOver(menuScene); }, 3));
    ASSERT_NE(runningLayer<GameSelectRole>(), nullptr);
    EXPECT_EQ(data->librarySongId, kSong);
    EXPECT_EQ(data->chartVariant, 2);
    EXPECT_EQ(data->playMode, 2);

    // Autoplay on (the menu switched it off), then role selection's start.
    data->setIsTest(true);
    startFromRoleSelection();
    ASSERT_TRUE(advanceUntil([&] { return chartLayer() != nullptr; }, 10));
    GameMapsLayer2* run = chartLayer();
    EXPECT_FALSE(run->level().mapBuckets.empty());
    EXPECT_EQ(run->getHandOverNotes().size(), 16u) << "chart 2's notes, the throwaway first one with them";

    ASSERT_TRUE(advanceUntil([&] { return results() != nullptr; }, 90));
    GameOverUI* first = results();
    // A copy, not a reference: the restart replaces this results screen, and the numbers are still
    // needed after the second run.
    const RunTally firstTally = first->tally();
    EXPECT_EQ(firstTally.completeCount, 1);
    EXPECT_EQ(firstTally.progressPercent, 100);
    EXPECT_GT(firstTally.perfectCount, 0);
    EXPECT_EQ(firstTally.missCount, 0);
    auto* title = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(first, "t_cover"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Night Run");
    EXPECT_GT(data->getSongHighSocore(7), 0) << "a chart run's best is kept under level 7";
    EXPECT_EQ(data->getSongHighSocore(0), 0);
    // Runs past step 108, where the other test sees the favourite offer appear, so finding no
    // dialog here means it was withheld rather than late.
    step(120);
    EXPECT_EQ(first->getChildByTag(GameOverUI::kTagTipsDialog), nullptr) << "a loved song is not offered";
    // The first full completion's reward, taken; the coins land before the results take input.
    ASSERT_TRUE(advanceUntil([&] { return first->getIsGoldDecided(); }, 5));
    eng::Node* popup = first->getChildByTag(GameOverUI::kTagFinishPopup);
    ASSERT_NE(popup, nullptr);
    tapNamed(popup, "b_defineCenter");
    ASSERT_TRUE(advanceUntil([&] { return first->getIsCanTouch(); }, 6));
    step(120);

    eng::Scene* firstScene = runningScene();
    tapNamed(first, "restartPanel");
    // Both conditions are needed: the scene being left is a run scene too, so chartLayer alone
    // could find the finished run's layer. A restart goes back to the chart without role
    // selection.
    ASSERT_TRUE(advanceUntil([&] { return handedOver(firstScene) && chartLayer() != nullptr; }, 5));
    ASSERT_TRUE(advanceUntil([&] { return results() != nullptr; }, 90));
    const RunTally& again = results()->tally();
    const int firstCounts[] = {firstTally.perfectCount, firstTally.coolCount,  firstTally.passCount,
                               firstTally.missCount,    firstTally.jumpCount,  firstTally.flightCount,
                               firstTally.glideCount,   firstTally.completeCount};
    const int secondCounts[] = {again.perfectCount, again.coolCount,  again.passCount,     again.missCount,
                                again.jumpCount,    again.flightCount, again.glideCount, again.completeCount};
    // Compares eight counters by index; the two arrays must list them in the same order for a
    // failure's number to mean anything.
    for (size_t i = 0; i < std::size(firstCounts); ++i) EXPECT_EQ(secondCounts[i], firstCounts[i]) << "counter " << i;

    step(120);
    tapNamed(results(), "homePanel");
    ASSERT_TRUE(advanceUntil([&] { return runningLayer<GameMenuScene>() != nullptr; }, 10));
    menu = runningLayer<GameMenuScene>();
    ASSERT_TRUE(advanceUntil([&] { return settled(menu); }, 2.0));
    // Searches inside "b_loved" first, so that a "T_des" elsewhere in the menu is not taken by
    // mistake.
    auto* favourites = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(GameHelper::getChild(menu, "b_loved"), "T_des"));
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(favourites->getString(), "Favorite(1)");
}

// Follows the random-song path: tickets are spent, a song is drawn, and the song becomes loved
// only after the video's completion is posted.
TEST_F(ChartLoopTest, FromTheWorldLevelToTheFavouriteOfferThatLovesTheSong) {
    // Undoes the loved song from SetUp. Had song 1 been drawn while still loved, the results would
    // make no offer.
    eng::UserDefault::getInstance()->setStringForKey("LOVE_DIS", "");
    // Makes the draw repeatable; the checks below still accept either song and any variant from 1
    // to 3.
    eng::Random::seed(28);
    // Answers the platform query for a ready video, which the offer's OK button leads to.
    java().answer("com/framework/common/AdsMgr.isVideoReady", true);
    data->setUserTicketNumber(12);
    data->setLevelIsReceive(7, true);  // the first completion's reward is taken: no popup before input
    runScene(GameMenuScene::createScene());
    GameMenuScene* menu = runningLayer<GameMenuScene>();
    ASSERT_TRUE(advanceUntil([&] { return settled(menu); }, 2.0));
    // A drag of 140 to the right turns the menu to index 24, the world level started below.
    drag({500, 320}, {640, 320});
    EXPECT_EQ(menu->getCurMusicIndex(), 24);
    // Also waits for the page-in to finish, so the start tap falls on a menu at rest.
    ASSERT_TRUE(advanceUntil([&] { return settled(menu) && !menu->getIsPageInPending(); }, 2.0));
    eng::Scene* menuScene = runningScene();
    tap(eng::Vec2(568, 90));  // start
    ASSERT_TRUE(advanceUntil([&] { return handedOver(menuScene); }, 4));
    ASSERT_NE(runningLayer<GameSelectRole>(), nullptr);
    // The start costs three tickets: 12 become 9.
    EXPECT_EQ(data->getUserTicketNumber(), 9);
    EXPECT_EQ(data->playMode, 2);
    EXPECT_EQ(data->librarySongId, -1) << "a random song";

    data->setIsTest(true);
    startFromRoleSelection();
    ASSERT_TRUE(advanceUntil([&] { return chartLayer() != nullptr; }, 10));
    const int song = data->librarySongId;
    EXPECT_TRUE(song == 1 || song == 2) << song;
    EXPECT_GE(data->chartVariant, 1);
    EXPECT_LE(data->chartVariant, 3);
    ASSERT_TRUE(advanceUntil([&] { return results() != nullptr; }, 90));
    GameOverUI* over = results();
    // Counts from the step in which the results appeared: nothing after 107, the offer after one
    // more. This pins the delay exactly, so a change of timing in either direction fails.
    step(107);
    EXPECT_EQ(over->getChildByTag(GameOverUI::kTagTipsDialog), nullptr);
    step(1);
    eng::Node* offer = over->getChildByTag(GameOverUI::kTagTipsDialog);
    ASSERT_NE(offer, nullptr) << "the favourite offer at frame 108";
    ASSERT_TRUE(advanceUntil([&] { return over->getIsCanTouch(); }, 3)) << "the results take input";
    tap(GameHelper::getChild(offer, "btn_ok"));
    // Pressing OK only starts the wait for the video. The song must not be loved yet; the
    // notification posted next plays the part of the finished video.
    ASSERT_TRUE(over->getIsLoveVideoPending());
    EXPECT_FALSE(MusicClassifyMgr::getInstance()->isSongLoved(song));
    eng::NotificationCenter::getInstance()->postNotification(kNotificationVideoCompleted);
    EXPECT_TRUE(MusicClassifyMgr::getInstance()->isSongLoved(song));

    // The old pointer belongs to a scene that is being replaced; the predicate below stores the
    // new menu as soon as it is running.
    menu = nullptr;
    runScene(GameMenuScene::createScene());
    ASSERT_TRUE(advanceUntil([&] { return (menu = runningLayer<GameMenuScene>()) != nullptr; }, 1));
    auto* favourites = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(GameHelper::getChild(menu, "b_loved"), "T_des"));
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(favourites->getString(), "Favorite(1)");
}

}  // namespace
