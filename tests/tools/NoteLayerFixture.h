// A note layer over a chart of the test's own: level 7 (index 0 of the level order) with its
// chart written as a fixture, the note sheet loaded, the layer in a running scene.
#pragma once

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/support/Harness.h"
#include "tools/GameNote.h"

namespace testing_support {

class NoteLayerFixture : public SceneHarness {
protected:
    static constexpr const char* kHeader =
        "_ID,beat,category,way,passageway,end_beat,bpm,touchType,isNeedTouch,effect_name,effect_name2,"
        "effect_name3,effect_name4";

    void SetUp() override {
        SceneHarness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/note.plist");
        UserData::getInstance()->setUserMusicID(0);
    }

    // Rows under kHeader; a short row reads its missing cells as empty.
    void writeChart(const std::vector<std::string>& rows) {
        std::string text = std::string(kHeader) + "\r\n";
        for (const std::string& row : rows) text += row + "\r\n";
        writeFixture("res/LevelMap7/TeachMap.csv", text);
    }

    GameNote* open(const std::vector<std::string>& rows) {
        if (!scene) return nullptr;
        writeChart(rows);
        GameNote* layer = GameNote::create();
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer, 10);
        return layer;
    }

    static bool displays(const eng::Sprite* sprite, const std::string& frame) {
        return sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // The first child of `node` of type T.
    template <typename T>
    static T* childOf(const eng::Node* node) {
        for (eng::Node* child : node->getChildren()) {
            if (T* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    // The first sprite child of `node` showing `frame`.
    static eng::Sprite* frameChild(const eng::Node* node, const std::string& frame) {
        for (eng::Node* child : node->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && displays(sprite, frame)) return sprite;
        }
        return nullptr;
    }
};

}  // namespace testing_support
