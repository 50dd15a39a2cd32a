// The note spawner's fixture: the harness with the note sheet loaded and a running scene, small
// charts read by the chart reader from inline text, a spawner on that scene with the ground at
// 142 and the role on the hit line, and recorders of its callback, events and "GAME_WIN".
#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "chartmode/BeanNote.h"
#include "chartmode/MpsMangeUi.h"
#include "core/ui/EventNames.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/ChartFile.h"
#include "tests/support/Harness.h"
#include "tests/support/Recorders.h"

namespace spawner_test {

constexpr float kGround = 142;
constexpr float kHitLine = 1136 * 3.0f / 10;  // 340.8

// What the play layer's handler is told, with the frame.
struct CallbackLog {
    struct Call {
        eng::Node* sprite;
        BeanNote* note;
        uint64_t frame;
    };
    void noteCallBack(eng::Node* sprite, void* note) {
        calls.push_back({sprite, static_cast<BeanNote*>(note), eng::Director::getInstance()->getTotalFrames()});
    }
    // The frames at which the note `id` was reported spawned or moving.
    std::vector<uint64_t> framesOf(int id) const {
        std::vector<uint64_t> frames;
        for (const Call& c : calls) {
            if (c.note && c.note->getID() == id) frames.push_back(c.frame);
        }
        return frames;
    }
    std::vector<Call> calls;
};

class SpawnerTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/note.plist");
        scene = eng::Scene::create();
        runScene(scene);
        events = std::make_unique<testing_support::CustomEventRecorder>();
        wins = std::make_unique<testing_support::NotificationRecorder>(
            std::vector<std::string>{kNotificationGameWin});
    }

    void TearDown() override {
        events.reset();
        wins.reset();
        for (BeanNote* note : notes) note->release();
        notes.clear();
        eng::AutoreleasePool::getInstance()->clear();
        Harness::TearDown();
    }

    // A chart of `entries` (JSON objects, comma-separated) plus the closing element, at one
    // tempo, or with the "time" array given. The first entry always starts a passage (the
    // reader gives it passageway 1), so the spawner drops it at start: tests lead with one.
    void read(const std::string& entries, int divide = 4, const std::string& time = R"([{"beat":[0,0,1],"bpm":120}])") {
        const std::string text = R"({"time":)" + time + R"(,"note":[)" + entries +
                                 R"(,{"offset":0}],"extra":{"test":{"divide":)" + std::to_string(divide) + "}}}";
        Json::Value chart;
        ASSERT_TRUE(Json::Reader().parse(text, chart)) << text;
        int lastBeat = 0;
        ASSERT_TRUE(readChart(chart, "test chart", 1, 2, notes, tempos, lastBeat)) << text;
    }

    MpsMangeUi* makeSpawner(int colorId = 3) {
        MpsMangeUi* made = MpsMangeUi::create(notes, tempos, colorId);
        made->groundY = kGround;
        made->rolePos = eng::Vec2(kHitLine, kGround);
        made->setCallBack(&callbacks, &CallbackLog::noteCallBack);
        scene->addChild(made, 10);
        return made;
    }

    // The ids of the notes still to be spawned.
    static std::vector<int> idsOf(const std::vector<BeanNote*>& list) {
        std::vector<int> ids;
        for (const BeanNote* note : list) ids.push_back(note->getID());
        return ids;
    }

    static BeanNote* noteOf(const eng::Node* sprite) { return static_cast<BeanNote*>(sprite->getUserData()); }

    // The live sprites of chart note `id` (a hold's pieces), oldest first.
    static std::vector<eng::Sprite*> spritesOf(const MpsMangeUi* spawner, int id) {
        std::vector<eng::Sprite*> found;
        for (eng::Sprite* sprite : spawner->getLiveNotes()) {
            if (noteOf(sprite)->getID() == id) found.push_back(sprite);
        }
        return found;
    }

    uint64_t frame() const { return eng::Director::getInstance()->getTotalFrames(); }

    // Frames until `done`, at most `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    int count(const std::string& event) const { return events->count(event); }

    eng::Scene* scene = nullptr;
    std::vector<BeanNote*> notes;
    std::vector<BeatData> tempos;
    CallbackLog callbacks;
    std::unique_ptr<testing_support::CustomEventRecorder> events;
    std::unique_ptr<testing_support::NotificationRecorder> wins;
};

}  // namespace spawner_test
