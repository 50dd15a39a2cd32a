// A chart run as the loading scene hands it over: the chart fixture with the sheets a chart run
// loads, level 0's buckets and note total, an inline chart (120 bpm, offset 0 unless given), and
// the chart layer made, given its end beat and notes, tagged 125 in a scene tagged 126 and run.
// Frames are counted from the one that enters the scene (frame 1): the spawner comes at frame
// 120 and the song 96 frames later.
#pragma once

#include <string>
#include <vector>

#include "chartmode/BeanNote.h"
#include "chartmode/GameMapsLayer2.h"
#include "chartmode/MpsMangeUi.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/SceneTags.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/ChartFile.h"
#include "run/LevelLoader.h"
#include "tests/support/ChartFixture.h"

namespace testing_support {

class ChartRunTest : public ChartTest {
protected:
    static constexpr float kGround = 142;
    static constexpr float kHitLine = 1136 * 3.0f / 10;  // 340.8, in the map node
    static constexpr int kSpawnerFrame = 120;
    static constexpr int kSongFrame = 216;
    static constexpr const char* kSong = "UI_Click.mp3";

    void SetUp() override {
        ChartTest::SetUp();
        for (const char* sheet : {"res/image/barrier", "res/image/ground", "res/gaming/ui/running",
                                  "res/gaming/ui/groundbg", "res/image/note", "res/gaming/ui/roleDeath"}) {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");
        }
        UserData::getInstance()->chartMusicPath = kSong;
    }

    // `entries` as `read` takes them: charts lead with a note on beat 0.
    void start(const std::string& entries, int divide = 4, const std::string& time = kTempo120) {
        read(entries, divide, time);
        if (HasFatalFailure()) return;
        LevelLoader loader(0, false, eng::Director::getInstance()->getVisibleSize());
        loader.initMusic();
        loader.loadMaps();
        layer = GameMapsLayer2::create(loader.levelData());
        ASSERT_NE(layer, nullptr);
        layer->setNoteEndBeat(lastBeat);
        layer->setNotes(notes, tempos);
        eng::Scene* scene = eng::Scene::create();
        scene->setTag(kRunSceneTag);
        scene->addChild(layer, 0, kPlayLayerTag);
        entered = frame();
        runScene(scene);
    }

    // A tap every `every` beats after the lead note, to `last`.
    void startEvenTaps(int every, int last) {
        std::string entries = R"({"beat":[0,0,1]})";
        for (int beat = every; beat <= last; beat += every) {
            entries += R"(,{"beat":[)" + std::to_string(beat) + ",0,1]}";
        }
        start(entries);
    }

    // Frames run since the layer was handed over.
    uint64_t frame() const { return eng::Director::getInstance()->getTotalFrames(); }
    int runFrames() const { return static_cast<int>(frame() - entered); }
    void stepTo(int runFrame) { step(runFrame - runFrames()); }
    // Past the opening: the spawner runs and the role stands on the hit line.
    void stepPastOpening() { stepTo(250); }

    bool songStarted() const {
        for (const eng::AudioEngine::Call& call : eng::AudioEngine::getCallLog()) {
            if (call.op == "play2d" && call.path == kSong) return true;
        }
        return false;
    }
    int audioCalls(const std::string& op) const {
        int n = 0;
        for (const eng::AudioEngine::Call& call : eng::AudioEngine::getCallLog()) n += call.op == op;
        return n;
    }
    void post(const char* event, void* data = nullptr) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, data);
    }
    GameMapsLayer2* layer = nullptr;
    uint64_t entered = 0;
};

}  // namespace testing_support
