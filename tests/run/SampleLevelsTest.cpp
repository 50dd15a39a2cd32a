// Every sample level and chart, played by itself through the loading scene with collisions on,
// reaches its finish: the song levels and charts to results with the level complete and the
// progress at 100, the tutorial through both its plays to the loading scene. A piece placed
// where the jumps of its notes do not clear it, or a chart whose last note is never played,
// fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartmode/GameMapsLayer2.h"
#include "chartmode/MusicClassifyMgr.h"
#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

constexpr int kLevelOrderSize = 25;
constexpr int kChartsPerSong = 3;  // "MusicMap1.json" to "MusicMap3.json"

class SampleLevelsTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        UserData* data = UserData::getInstance();
        data->setIsCrash(true);
        eng::UserDefault::getInstance()->setBoolForKey("isFinishSOSTutorial", true);
    }

    // Through the loading scene as role selection's start makes it, autoplay on.
    void startLoading(bool tutorialDone, int playMode) {
        eng::UserDefault::getInstance()->setBoolForKey("isTutorial", tutorialDone);
        UserData* data = UserData::getInstance();
        data->playMode = playMode;
        data->setIsTest(true);
        runScene(GameLoadingScene::createScene(false, false));
    }

    template <typename Layer>
    Layer* playLayer() const {
        eng::Scene* scene = runningScene();
        if (!scene || scene->getTag() != kRunSceneTag) return nullptr;
        return dynamic_cast<Layer*>(scene->getChildByTag(kPlayLayerTag));
    }
    GameOverUI* results() const {
        eng::Scene* scene = runningScene();
        return scene && scene->getTag() == kRunSceneTag
                   ? dynamic_cast<GameOverUI*>(scene->getChildByTag(kGameOverUITag))
                   : nullptr;
    }

    // The results of a run that must finish: complete and at 100 %.
    void expectFinished(const std::string& what) {
        ASSERT_TRUE(advanceUntil([&] { return results() != nullptr; }, 180)) << what << ": no results";
        const RunTally& tally = results()->tally();
        EXPECT_EQ(tally.completeCount, 1) << what;
        EXPECT_EQ(tally.progressPercent, 100) << what;
        EXPECT_EQ(tally.missCount, 0) << what;
    }
};

bool assetExists(const std::string& path) { return !eng::FileUtils::getInstance()->fullPathForFilename(path).empty(); }

// The menu's order indices of the levels that have level files.
std::vector<int> sampleLevelIndices() {
    std::vector<int> indices;
    for (int index = 0; index < kLevelOrderSize; ++index) {
        const int levelId = GameHelper::getLevelIdAt(index);
        if (levelId == 0) continue;  // the tutorial, played by its own case
        if (assetExists(formatString("res/LevelMap%d/Map_200.json", levelId))) indices.push_back(index);
    }
    return indices;
}

TEST_F(SampleLevelsTest, EverySampleSongLevelFinishesUnderAutoplayWithCollisionsOn) {
    const std::vector<int> indices = sampleLevelIndices();
    ASSERT_FALSE(indices.empty());
    for (int index : indices) {
        UserData::getInstance()->setUserMusicID(index);
        startLoading(true, 1);
        const std::string what = formatString("level %d", GameHelper::getLevelIdAt(index));
        ASSERT_TRUE(advanceUntil([&] { return playLayer<GameMapsLayer>() != nullptr; }, 10)) << what;
        expectFinished(what);
    }
}

TEST_F(SampleLevelsTest, EveryChartOfEverySampleSongFinishesUnderAutoplayWithCollisionsOn) {
    int charts = 0;
    for (const auto& song : MusicClassifyMgr::getInstance()->getMusicClassify()) {
        for (int variant = 1; variant <= kChartsPerSong; ++variant) {
            if (!assetExists(formatString("res/Levels/Level%d/MusicMap%d.json", song.MusicID, variant))) continue;
            ++charts;
            UserData* data = UserData::getInstance();
            data->librarySongId = song.MusicID;
            data->chartVariant = variant;
            startLoading(true, 2);
            const std::string what = formatString("song %d chart %d", song.MusicID, variant);
            ASSERT_TRUE(advanceUntil([&] { return playLayer<GameMapsLayer2>() != nullptr; }, 10)) << what;
            expectFinished(what);
        }
    }
    EXPECT_GE(charts, 6) << "the catalogue's sample songs, three charts each";
}

// The tutorial stops at its tips (a tap goes on), shows its closing dialog, plays its
// demonstration and hands over to the loading scene; both plays reach their finish at 100 %
// (the tutorial counts no completion and shows no results).
TEST_F(SampleLevelsTest, TheTutorialFinishesBothPlaysUnderAutoplayWithCollisionsOn) {
    UserData::getInstance()->setUserMusicID(1);
    startLoading(false, 1);
    ASSERT_TRUE(advanceUntil([&] { return playLayer<GameMapsLayer>() != nullptr; }, 10));
    GameMapsLayer* layer = playLayer<GameMapsLayer>();
    eng::Scene* runScene = runningScene();
    auto finished = [&] { return layer->hasFinished() && !layer->isDead; };
    for (int play = 1; play <= 2; ++play) {
        ASSERT_TRUE(advanceUntil(
            [&] {
                if (layer->isDead) return true;
                if (layer->isPause && layer->getChildByTag(125)) tap(eng::Vec2(500, 300));
                return layer->hasFinished();
            },
            120))
            << "play " << play;
        ASSERT_TRUE(finished()) << "play " << play << " died";
        EXPECT_EQ(layer->tally().progressPercent, 100) << "play " << play;
        if (play == 2) break;
        ASSERT_TRUE(advanceUntil([&] { return layer->getChildByTag(125) != nullptr; }, 5)) << "the closing dialog";
        tap(GameHelper::findWidget<eng::ui::Button>(layer->getChildByTag(125), "b_defineCenter"));
        ASSERT_TRUE(advanceUntil([&] { return !layer->hasFinished(); }, 2)) << "newGame";
    }
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey("isTutorial", false));
    ASSERT_TRUE(advanceUntil([&] { return runningScene() != runScene; }, 8));
    EXPECT_TRUE(advanceUntil([&] { return runningLayer<GameLoadingScene>() != nullptr; }, 3));
}

}  // namespace
