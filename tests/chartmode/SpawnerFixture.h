// The note spawner's fixture: the chart fixture with the note sheet loaded and a running scene,
// a spawner on that scene with the ground at 142 and the role on the hit line, and a recorder
// of its callback.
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
#include "tests/support/ChartFixture.h"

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

class SpawnerTest : public testing_support::ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/note.plist");
        scene = eng::Scene::create();
        runScene(scene);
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

    eng::Scene* scene = nullptr;
    CallbackLog callbacks;
};

}  // namespace spawner_test
