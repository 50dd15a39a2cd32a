// The lottery the whole way through its real openers: the main menu's lottery button, a gold
// draw whose prizes reach the save file, and Back to a new menu; role selection's unlock dialog
// to the lottery and Back to role selection with the level's music.
#include <gtest/gtest.h>

#include <string>

#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Director.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "social/TovaskGameEntrance.h"
#include "tests/economy/LotteryTestSupport.h"

namespace testing_support {
namespace {

const eng::Vec2 kMenuLottery = {1046, 70};

class LotteryFlowTest : public LotteryHarness {
protected:
    static TovaskGameEntrance* entranceOf(eng::Node* screen) {
        for (eng::Node* child : screen->getChildren()) {
            if (auto* found = dynamic_cast<TovaskGameEntrance*>(child)) return found;
        }
        return nullptr;
    }
    // Steps until the running scene's layer is a T (past any fade); null when it never is.
    template <typename T>
    T* until(double seconds) {
        T* found = nullptr;
        advanceUntil([&] { return (found = runningLayer<T>()) != nullptr; }, seconds);
        return found;
    }
};

TEST_F(LotteryFlowTest, FromTheMenuAGoldDrawPaysIntoTheSaveAndBackMakesANewMenu) {
    onlyType(4);
    data->setUserGoldNumber(5000);
    data->setUserMusicID(0);
    runScene(GameMenuScene::createScene());
    GameMenuScene* menu = runningLayer<GameMenuScene>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(advanceUntil([&] { return menu->getMusicLevelId() != 0 && menu->getIsCanTouch() && menu->getIsCanMove(); }, 2));
    ASSERT_NE(entranceOf(menu), nullptr);
    EXPECT_EQ(entranceOf(menu)->getRestingPoint(), eng::Vec2(1136 * 0.6f, 640 + 30));
    menu->setName("the first menu");  // a freed menu's address may come back
    tap(kMenuLottery);
    ASSERT_TRUE(advanceUntil([&] { return dynamic_cast<eng::TransitionFade*>(runningScene()) != nullptr; }, 1));
    const uint64_t fadeStart = eng::Director::getInstance()->getTotalFrames();
    lottery = until<GameLuckyDrawLayer>(3);
    ASSERT_NE(lottery, nullptr);
    EXPECT_NEAR(static_cast<double>(eng::Director::getInstance()->getTotalFrames() - fadeStart), 60, 2) << "a 1 s fade";
    EXPECT_TRUE(lottery->getIsBackMenu());
    // The machine, like the menu, adds the more-games entrance at its default spot, z 100.
    const TovaskGameEntrance* entrance = entranceOf(lottery);
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->getLocalZOrder(), 100);
    EXPECT_EQ(entrance->getRestingPoint(), eng::Vec2(1136 * 0.6f, 640 + 30));

    ASSERT_TRUE(advanceUntil([&] { return lottery->getIsTouchEnable(); }, 1));
    ASSERT_TRUE(drawToResult());
    const int gold = data->getUserGoldNumber();
    EXPECT_GE(gold, 4000 + 3 * 200);
    EXPECT_LE(gold, 4000 + 3 * 499);
    tapResult();
    tapBack();
    GameMenuScene* next = until<GameMenuScene>(3);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->getName(), "the first menu") << "a new menu";
    EXPECT_EQ(data->getUserGoldNumber(), gold);

    UserData::destroyInstance();  // the save file as the next start reads it
    EXPECT_EQ(UserData::getInstance()->getUserGoldNumber(), gold);
}

TEST_F(LotteryFlowTest, RoleSelectionsUnlockDialogOpensItAndBackReturnsWithTheLevelsMusic) {
    data->setUserMusicID(2);
    data->setRoleCollection(3, 4);
    runScene(GameSelectRole::createScene());
    GameSelectRole* roles = runningLayer<GameSelectRole>();
    ASSERT_NE(roles, nullptr);
    step(60);
    roles->setName("the first role selection");
    roles->showUnlockRoleUI(3);
    eng::Node* dialog = roles->getChildByTag(GameSelectRole::kTagUnlockDialog);
    ASSERT_NE(dialog, nullptr);
    step(30);
    tap(GameHelper::getChild(dialog, "btn_free"));
    lottery = until<GameLuckyDrawLayer>(3);
    ASSERT_NE(lottery, nullptr);
    EXPECT_FALSE(lottery->getIsBackMenu());
    ASSERT_TRUE(advanceUntil([&] { return lottery->getIsTouchEnable(); }, 1));
    tapBack();
    GameSelectRole* back = until<GameSelectRole>(3);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->getName(), "the first role selection");
    const int music = SoundMgr::getInstance()->getMusicId();
    EXPECT_EQ(eng::AudioEngine::getPath(music),
              "backgroundMusic/LevelBackground" + std::to_string(GameHelper::getLevelIdAt(2)) + ".mp3");
    EXPECT_EQ(eng::AudioEngine::getState(music), eng::AudioEngine::AudioState::PLAYING);
    EXPECT_TRUE(eng::AudioEngine::isLoop(music));
}

}  // namespace
}  // namespace testing_support
