/*
 * Runs the loading scene on stepped frames and checks what it loads, what it hands over and which
 * screen follows. The tests put the player's choices into UserDefault and UserData, and any
 * fixture files on disk, before the scene is made, because creation starts the loading. The run is
 * due 3 s after the scene; the menu's fade is due at 4 s and lasts 1 s. Random choices are checked
 * by replaying the same draws from a fixed seed, so the order of draws is part of what is tested.
 * The scene layer is retained, which lets its state be read after the scene has been replaced.
 */
#include "run/GameLoadingScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartmode/GameMapsLayer2.h"
#include "core/save/UserData.h"
#include "core/ui/SceneTags.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "run/GameMapsLayer.h"
#include "run/LevelLoader.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;

// The value itself does not matter, as long as the scene and the replay both start from it.
constexpr uint32_t kSeed = 777;

// The choices that decide what is loaded. The defaults are a player past the tutorial in song
// mode, which gives level 1; play mode 2 is chart mode. The tests fill this by position, so the
// order of the fields matters.
struct Loading {
    // When false, song mode plays level 0, the tutorial, instead of the chosen level.
    bool tutorialDone = true;
    int playMode = 1;
    int songId = -1;  // chart mode: -1 a random song
    int variant = 1;
    bool toMenu = false;
    bool writable = false;
};

class GameLoadingSceneTest : public Harness {
protected:
    // The scene made and entered; the frames count from there.
    GameLoadingScene* start(const Loading& setup) {
        eng::UserDefault::getInstance()->setBoolForKey("isTutorial", setup.tutorialDone);
        eng::UserDefault::getInstance()->setBoolForKey("isFinishSOSTutorial", true);
        UserData* user = UserData::getInstance();
        user->setUserMusicID(1);  // level 1 in the menu's order
        user->playMode = setup.playMode;
        user->librarySongId = setup.songId;
        user->chartVariant = setup.variant;
        // The two flags stand in the opposite order to the fields of Loading, where toMenu comes
        // first.
        eng::Scene* scene = GameLoadingScene::createScene(setup.writable, setup.toMenu);
        runScene(scene);
        loading = layerOf<GameLoadingScene>(scene);
        loading->retain();  // kept for its state after the scene is replaced
        // The loading step draws from here on; the tests replay its draws from this seed.
        eng::Random::seed(kSeed);
        return loading;
    }

    // A test may run its scene without start, which leaves the pointer null. Clearing it after the
    // release keeps a second call from releasing the same layer again.
    void TearDown() override {
        if (loading) loading->release();
        loading = nullptr;
        Harness::TearDown();
    }

    // Both tags are needed: the scene's own and that of the play layer inside it. During a fade
    // the running scene is the transition, so neither this nor inMenu holds until the fade is
    // over.
    bool inRun() const {
        eng::Scene* scene = runningScene();
        return scene && scene->getTag() == kRunSceneTag && scene->getChildByTag(kPlayLayerTag);
    }
    bool inMenu() const { return runningLayer<GameMenuScene>() != nullptr; }
    bool fading() const { return dynamic_cast<eng::TransitionFade*>(runningScene()) != nullptr; }
    // Null outside a run, and also when the tagged child is not a RunLayer, so callers check it
    // before use.
    RunLayer* playLayer() const {
        return inRun() ? dynamic_cast<RunLayer*>(runningScene()->getChildByTag(kPlayLayerTag)) : nullptr;
    }
    // Counts the matching calls and does not stop at the first, so that a file preloaded twice
    // shows up as 2.
    int preloads(const std::string& path) const {
        int n = 0;
        for (const auto& call : eng::AudioEngine::getCallLog()) n += call.op == "preload" && call.path == path;
        return n;
    }
    // The level loader's result for the level, as the play layer must be handed it.
    LevelData expectedLevel(int levelId, bool writable = false) {
        // A second loader does the same work apart from the scene and gives the values to compare
        // with. The music is read before the maps.
        LevelLoader loader(levelId, writable, eng::Director::getInstance()->getVisibleSize());
        loader.initMusic();
        loader.loadMaps();
        return loader.levelData();
    }
    // Steps to the hand-over and checks it comes at 3 s (within a frame or two of the actions).
    void expectRunAtThreeSeconds() {
        // Waits 2.95 s and then at most 0.1 s more, so a run that comes too early fails as well as
        // one that comes too late. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        advance(2.95);
        EXPECT_FALSE(inRun()) << "the run comes 3 s after the scene";
        ASSERT_TRUE(advanceUntil([&] { return inRun(); }, 0.1)) << "no run at 3 s";
    }
    // The menu: the fade starts at 4 s and hands over 1 s later.
    void expectMenuAtFourSeconds() {
        // The fade must start between 3.95 and 4.05 s. The same narrow window is then used for its
        // end, 1 s later.
        advance(3.95);
        EXPECT_FALSE(fading() || inMenu());
        ASSERT_TRUE(advanceUntil([&] { return fading(); }, 0.1)) << "no fade at 4 s";
        advance(0.95);
        EXPECT_FALSE(inMenu()) << "the fade lasts 1 s";
        ASSERT_TRUE(advanceUntil([&] { return inMenu(); }, 0.1));
    }
    // What the chart run's draws give, replayed from the seed: the art level, the variant, the folder.
    struct Draws {
        int artLevel, variant;
        size_t folder;
    };
    // Call this after start and before the loading step has drawn. folders must not be 0, as it is
    // the divisor of a remainder.
    static Draws replayDraws(size_t folders) {
        eng::Random::seed(kSeed);
        Draws d{};
        d.artLevel = eng::Random::range(1, 24);
        // The remainder of 3 is 0 to 2, moved up to the variants 1 to 3: a draw of 5 gives 2 + 1 =
        // 3.
        d.variant = static_cast<int>(eng::Random::nextU32() % 3) + 1;
        // With one folder the index is 0 whatever is drawn, but the draw is still used up.
        d.folder = eng::Random::nextU32() % folders;
        // The replay has used up three draws, so the seed is set again; otherwise the scene would
        // begin with the fourth and match nothing here.
        eng::Random::seed(kSeed);
        return d;
    }

    GameLoadingScene* loading = nullptr;  // retained
};

TEST_F(GameLoadingSceneTest, EachCallerGetsItsLevelFilesAndNextScreen) {
    struct Case {
        const char* name;
        Loading setup;
        // Chart mode expects level 0 whichever song is chosen, because the song's own notes come
        // from chartPath.
        int level;
        const char* chartCsv;     // "" = no beat chart read
        const char* chartPath;    // chart mode's chart
        const char* musicPath;    // chart mode's music
        bool chartLayer;
        uint64_t chartJudgements;  // a chart run's note total: its spawner's judgements
    } cases[] = {
        {"first start: the tutorial", {false, 1}, 0, "res/LevelMap0/TeachMap.csv", "", "", false, 0},
        {"tutorial done: the chosen level", {true, 1}, 1, "res/LevelMap1/TeachMap.csv", "", "", false, 0},
        // Seven taps and a hold of 13 pieces played of the chart's 16 entries.
        {"chart mode, a chosen song: level 0's files and the song's chart", {true, 2, 1, 2}, 0,
         "res/LevelMap0/TeachMap.csv", "res/Levels/Level1/MusicMap2.json", "res/Levels/Level1/music_1.mp3", true, 20},
        // The 17 taps of columns 0 and 1.
        {"chart mode before the tutorial", {false, 2, 2, 3}, 0, "res/LevelMap0/TeachMap.csv",
         "res/Levels/Level2/MusicMap3.json", "res/Levels/Level2/music_2.mp3", true, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts anew, so the preload counts and user data of one do not reach the next.
        freshCase();
        start(c.setup);
        EXPECT_EQ(loading->getLevelId(), c.level);
        expectRunAtThreeSeconds();
        EXPECT_EQ(loading->getLoader().chartCsvPath(), c.chartCsv);
        EXPECT_EQ(loading->getChartPath(), c.chartPath);
        RunLayer* layer = playLayer();
        ASSERT_NE(layer, nullptr);
        // The two casts are checked against opposite values, so the layer must be of the expected
        // kind and not of the other.
        EXPECT_EQ(dynamic_cast<GameMapsLayer2*>(layer) != nullptr, c.chartLayer);
        EXPECT_EQ(dynamic_cast<GameMapsLayer*>(layer) != nullptr, !c.chartLayer);
        const LevelData expected = expectedLevel(c.level);
        // A chart run replaces the level's note total with the number its spawner will judge. A
        // hold counts once per piece there, so the total can be larger than the number of chart
        // entries.
        EXPECT_EQ(layer->level().noteTotal, c.chartLayer ? c.chartJudgements : expected.noteTotal);
        EXPECT_EQ(layer->level().mapBuckets.size(), expected.mapBuckets.size());
        // An equal number of buckets says nothing about what is in them, so the pieces are added
        // up and compared too.
        size_t pieces = 0, expectedPieces = 0;
        for (const auto& bucket : layer->level().mapBuckets) pieces += bucket.size();
        for (const auto& bucket : expected.mapBuckets) expectedPieces += bucket.size();
        EXPECT_EQ(pieces, expectedPieces);
        EXPECT_TRUE(loading->getLoader().mapBuckets().empty()) << "emptied once handed over";
        if (c.chartLayer) {
            auto* chart = dynamic_cast<GameMapsLayer2*>(layer);
            EXPECT_EQ(UserData::getInstance()->chartMusicPath, c.musicPath);
            EXPECT_EQ(preloads(c.musicPath), 1);
            // The notes reach the play layer as a list of their own, and its length must match
            // what the loading scene read.
            EXPECT_EQ(chart->getHandOverNotes().size(), loading->getChartNotes().size());
            EXPECT_FALSE(chart->getHandOverNotes().empty());
            // The level's files are those of level 0, but the run has to end with the song, so the
            // last beat is taken from the chart.
            EXPECT_EQ(layer->level().noteEndBeat, loading->getLastBeat()) << "the chart's last beat";
            const auto* song = MusicClassifyMgr::getInstance()->getMusicInfo(c.setup.songId);
            auto* label = dynamic_cast<eng::Label*>(loading->getChildByTag(GameLoadingScene::kAuthorLabelTag));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), song->Author);
            // The art level is drawn at random, also for a chosen song, so only its range is
            // checked here.
            const int art = UserData::getInstance()->chartArtLevel;
            EXPECT_TRUE(art >= 1 && art <= 24);
        } else {
            EXPECT_EQ(layer->level().noteEndBeat, expected.noteEndBeat);
            EXPECT_EQ(preloads("effect/revive.mp3"), 1) << "the level's sounds are preloaded";
            // In song mode the label is there only for the tutorial; a player past it gets none.
            auto* label = loading->getChildByTag(GameLoadingScene::kAuthorLabelTag);
            EXPECT_EQ(label != nullptr, !c.setup.tutorialDone) << "the empty label of the tutorial";
        }
    }
}

TEST_F(GameLoadingSceneTest, TheWayHomeLoadsNoLevelAndFadesToTheMenu) {
    start({true, 1, -1, 1, /*toMenu*/ true});
    expectMenuAtFourSeconds();
    // Empty buckets alone could also mean that a level had been handed over, so the sound list is
    // checked as well.
    EXPECT_TRUE(loading->getLoader().mapBuckets().empty());
    EXPECT_TRUE(loading->getSoundPaths().empty()) << "no beat chart read";
    EXPECT_EQ(preloads("backgroundMusic/LevelBackground25.mp3"), 1);
    // The pet's sheet is loaded on the way home too, although no level is.
    EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("player1_normal1_101.png"), nullptr);
}

TEST_F(GameLoadingSceneTest, TheLevelEditorsTestPlayReadsTheWritableDirectory) {
    // The first segment of the level is the pair of files with 200 in the name. Both lie in the
    // writable directory and hold one element each.
    writeWritable("LevelMap1/Map_200.json", R"([{"type":1,"imageID":1,"x":142,"y":30}])");
    writeWritable("LevelMap1/Note_200.json", R"([{"Beat":4,"category":2,"x":284,"y":220,"imageID":2}])");
    start({true, 1, -1, 1, false, /*writable*/ true});
    expectRunAtThreeSeconds();
    // The loader's name has moved on by 200 to a segment that was not written, so the reading
    // ended after the first one.
    EXPECT_EQ(loading->getLoader().mapFileName(), "LevelMap1/Map_400.json") << "one segment read";
    RunLayer* layer = playLayer();
    ASSERT_NE(layer, nullptr);
    // The sums run over the buckets, so the test does not depend on which bucket an element falls
    // into.
    size_t pieces = 0, notes = 0;
    for (const auto& bucket : layer->level().mapBuckets) pieces += bucket.size();
    for (const auto& bucket : layer->level().noteBuckets) notes += bucket.size();
    EXPECT_EQ(pieces, 1u);
    EXPECT_EQ(notes, 1u);
}

TEST_F(GameLoadingSceneTest, ARandomSongDrawsTheVariantThenTheFolder) {
    start({true, 2, -1});
    // This must come before any further frame, since it sets the seed again for the loading step.
    const Draws draws = replayDraws(2);  // the sample folders Level1 and Level2
    expectRunAtThreeSeconds();
    const int song = draws.folder == 0 ? 1 : 2;
    EXPECT_EQ(UserData::getInstance()->chartArtLevel, draws.artLevel);
    // The setting went in as -1 and must now hold the drawn song, and the variant is overwritten
    // in the same way. Folder index 1 with variant 3 would give Level2 and MusicMap3.json.
    EXPECT_EQ(UserData::getInstance()->librarySongId, song);
    EXPECT_EQ(UserData::getInstance()->chartVariant, draws.variant);
    EXPECT_EQ(loading->getChartPath(), "res/Levels/Level" + std::to_string(song) + "/MusicMap" +
                                           std::to_string(draws.variant) + ".json");
    EXPECT_EQ(UserData::getInstance()->chartMusicPath,
              "res/Levels/Level" + std::to_string(song) + "/music_" + std::to_string(song) + ".mp3");
    auto* label = dynamic_cast<eng::Label*>(loading->getChildByTag(GameLoadingScene::kAuthorLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), MusicClassifyMgr::getInstance()->getMusicInfo(song)->Author);
}

// A song folder of the test's own, searched before the sample ones: several ".mp3" files and no
// catalogue record.
class UncataloguedSongTest : public GameLoadingSceneTest {
protected:
    // Writes a small playable chart of two notes and a closing element with the offset, once for
    // each variant from 1 to 3, so that whichever variant is drawn finds its file.
    void writeSong(int id) {
        const std::string folder = "res/Levels/Level" + std::to_string(id) + "/";
        const std::string chart = R"({"time":[{"beat":[0,0,1],"bpm":120}],"note":[{"beat":[4,0,1],"column":1},)"
                                  R"({"beat":[8,0,1],"column":2},{"beat":[12,0,1],"offset":0}]})";
        for (int v = 1; v <= 3; ++v) writeFixture(folder + "MusicMap" + std::to_string(v) + ".json", chart);
        // c.mp3 is written before b.mp3, so taking the last one written would give the wrong file.
        // d.ogg sorts after them all, so the choice must look at the extension too.
        for (const char* music : {"a.mp3", "c.mp3", "b.mp3", "d.ogg"}) writeFixture(folder + music, "ID3");
    }
};

TEST_F(UncataloguedSongTest, ARandomFolderTakesItsLastMp3AndShowsNoAuthor) {
    writeSong(7);
    start({true, 2, -1});
    // The test's folder is the only one found, so one folder is replayed and only the variant is
    // left to chance.
    const Draws draws = replayDraws(1);
    expectRunAtThreeSeconds();
    EXPECT_EQ(UserData::getInstance()->librarySongId, 7);
    EXPECT_EQ(UserData::getInstance()->chartMusicPath, "res/Levels/Level7/c.mp3") << "the last of the sorted list";
    EXPECT_EQ(loading->getChartPath(), "res/Levels/Level7/MusicMap" + std::to_string(draws.variant) + ".json");
    auto* label = dynamic_cast<eng::Label*>(loading->getChildByTag(GameLoadingScene::kAuthorLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "");
}

TEST_F(UncataloguedSongTest, AChosenSongWithoutARecordLeavesAuthorAndMusicEmpty) {
    writeSong(7);
    eng::LogCapture log;
    start({true, 2, 7, 1});
    expectRunAtThreeSeconds();
    // For a chosen song the music path comes from the catalogue record and not from the folder, so
    // it is empty although mp3 files exist. The chart path needs only the id and the variant and
    // is still built.
    EXPECT_EQ(UserData::getInstance()->chartMusicPath, "");
    EXPECT_EQ(loading->getChartPath(), "res/Levels/Level7/MusicMap1.json");
    EXPECT_EQ(loading->getSongInfo(), nullptr);
    auto* label = dynamic_cast<eng::Label*>(loading->getChildByTag(GameLoadingScene::kAuthorLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "");
    EXPECT_TRUE(log.contains("song 7 has no catalogue record"));
}

TEST_F(GameLoadingSceneTest, ALevelThatCannotBePlayedGoesHomeWithALogLine) {
    struct Case {
        const char* name;
        Loading setup;
        // Pairs of path and text, written before the scene is made. They take the place of the
        // sample files of the same path.
        std::vector<std::pair<std::string, std::string>> fixtures;
        const char* logged;
    } cases[] = {
        {"no song folder for a random song", {true, 2, -1}, {{"res/Levels/readme.txt", "none"}}, "no song folder"},
        {"a rejected chart", {true, 2, 1, 2}, {{"res/Levels/Level1/MusicMap2.json", "{}"}}, "cannot be played"},
        {"a beat chart without notes", {true, 1}, {{"res/LevelMap1/TeachMap.csv", "category,beat,end_beat,effect_name,"
                                                   "effect_name2,effect_name3,effect_name4\r\n"}}, "no note to play"},
        {"a play layer that cannot be made (no screen for a negative last beat)",
         {true, 1},
         {{"res/LevelMap1/TeachMap.csv", "category,beat,end_beat,effect_name,effect_name2,effect_name3,effect_name4\r\n"
                                         "2,-300,0,,,,\r\n"}},
         "cannot be made"},
        // Each layer starts its opening zoom before it finds the HUD missing; the layer is then
        // freed inside the loading scene's callback (an empty file reads as a missing one).
        {"the song level's HUD scene file is missing", {true, 1}, {{"res/scene/GameRunning.csb", ""}},
         "cannot be made"},
        {"the chart layer's HUD scene file is missing", {true, 2, 1, 2}, {{"res/scene/GameRunning.csb", ""}},
         "cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        for (const auto& [path, text] : c.fixtures) writeFixture(path, text);
        // A new capture per case, opened before the scene is made, so that lines from an earlier
        // case do not count and early ones are not missed.
        eng::LogCapture log;
        start(c.setup);
        // The limit is well above the usual 5 s of the way home, because here the trip may begin
        // only after the run could not be made.
        ASSERT_TRUE(advanceUntil([&] { return inMenu(); }, 8)) << "never home";
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        EXPECT_FALSE(inRun());
    }
}

TEST_F(GameLoadingSceneTest, ALastBeatWithoutANoteNeedingATouchIsLogged) {
    // Beat 8 is the last beat, and its only note needs no touch, in the beat chart as well as in
    // the note file. Beat 4 has one that does, so the level as a whole is still playable.
    writeFixture("res/LevelMap1/TeachMap.csv",
                 "category,beat,end_beat,effect_name,effect_name2,effect_name3,effect_name4,isNeedTouch\r\n"
                 "2,4,0,,,,,1\r\n2,8,0,,,,,0\r\n");
    writeFixture("res/LevelMap1/Map_200.json", R"([{"type":1,"imageID":1,"x":142,"y":30}])");
    writeFixture("res/LevelMap1/Note_200.json", R"([{"Beat":4,"category":2,"x":284,"y":220},)"
                                                R"({"Beat":8,"category":2,"x":568,"y":220,"needTouch":0}])");
    eng::LogCapture log;
    start({true, 1});
    // The finding is only logged: the run starts at its usual time.
    expectRunAtThreeSeconds();
    EXPECT_TRUE(log.contains("no note on its last beat 8 needs a touch"));
}

TEST_F(GameLoadingSceneTest, ARoleOutsideTheTableLoadsTheFirstPetsSheet) {
    UserData::getInstance()->setUserRoleID(0);
    eng::LogCapture log;
    start({true, 1});
    // By 2.1 s the sheets are loaded, while the run is not due until 3 s, so the frame found here
    // was loaded by the loading scene.
    advance(2.1);
    EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("player1_normal1_101.png"), nullptr);
    EXPECT_TRUE(log.contains("role id 0 is outside"));
}

TEST_F(GameLoadingSceneTest, ThePictureShowsATipAndLevel2sCredit) {
    for (int index : {1, 2}) {  // levels 1 and 2 of the menu's order
        SCOPED_TRACE(index);
        freshCase();
        // start would set the music id back to 1, so this test sets its own values and runs the
        // scene directly.
        UserData::getInstance()->setUserMusicID(index);
        eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
        runScene(GameLoadingScene::createScene(false, false));
        auto* tips = findWidget<eng::ui::Text>("TipsText");
        ASSERT_NE(tips, nullptr);
        // rfind with position 0 looks only at the beginning, so a result of 0 means that the text
        // starts with "Tip ".
        EXPECT_EQ(tips->getString().rfind("Tip ", 0), 0u) << tips->getString();
        EXPECT_EQ(GameHelper::getChild(runningScene(), "aurhorized_ydw")->isVisible(), index == 2);
        EXPECT_FALSE(GameHelper::getChild(runningScene(), "aurhorized_yx")->isVisible());
    }
}

// Creation started the loading already: the notice's button starts no second step (which
// would load the level again and switch scenes twice).
TEST_F(GameLoadingSceneTest, ThePerformanceNoticesButtonStartsNoSecondLoading) {
    start({true, 1});
    loading->showAndroidTips();
    auto* ok = GameHelper::findWidget<eng::ui::Widget>(loading, "b_defineCenter");
    ASSERT_NE(ok, nullptr);
    // The notice has a single button in the centre; the other one is hidden.
    EXPECT_FALSE(GameHelper::getChild(loading, "b_define")->isVisible());
    auto* title = GameHelper::findWidget<eng::ui::Text>(loading, "t_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "提示：");
    advance(0.5);
    // The tap comes while the first loading step is still on its way to the run at 3 s.
    tap(ok);
    EXPECT_EQ(loading->getChildByTag(GameLoadingScene::kTipsPopupTag), nullptr);
    ASSERT_TRUE(advanceUntil([&] { return inRun(); }, 2.6)) << "the run at 3 s";
    eng::Scene* run = runningScene();
    // A second step started by the tap at about 0.5 s would switch scenes some 3 s later, well
    // within this wait.
    advance(4);
    EXPECT_EQ(runningScene(), run) << "one scene switch";
    EXPECT_EQ(preloads("effect/revive.mp3"), 1) << "one loading step";
}

}  // namespace
