// A map layer over a chart of the test's own (level 7, index 0 of the level order, unless a
// test picks another level), with the ground, barrier and ornament sheets loaded and the
// editor's ornament animations registered.
#pragma once

#include <string>
#include <vector>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/render/SpriteFrameCache.h"
#include "run/MapObj.h"
#include "tests/tools/NoteLayerFixture.h"
#include "tools/GameMaps.h"
#include "tools/GameWorld.h"

namespace testing_support {

class MapLayerFixture : public NoteLayerFixture {
protected:
    void SetUp() override {
        NoteLayerFixture::SetUp();
        auto* frames = eng::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("res/image/ground.plist");
        frames->addSpriteFramesWithFile("res/image/barrier.plist");
        for (int level = 1; level <= 24; ++level) {
            frames->addSpriteFramesWithFile(formatString("res/image/ornament_%d.plist", level));
        }
        GameWorld::loadAnimation();
    }

    // The map layer at the scene's origin; the chart's rows (under kHeader) stay clear of the
    // map's touches unless a test wants a note.
    GameMaps* openMap(const std::vector<std::string>& rows = {"1,190,2"}) {
        if (!scene) return nullptr;
        writeChart(rows);
        GameMaps* map = GameMaps::create();
        EXPECT_NE(map, nullptr);
        if (map) scene->addChild(map);
        return map;
    }

    static void selectLevel(int level) {
        const std::vector<int> order = GameHelper::getLevelIdSort();
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == level) UserData::getInstance()->setUserMusicID(static_cast<int>(i));
        }
    }

    // The kind's first frame: "ground_%d_1.png", "barrier_%d_1.png", "ornament_<level>_%d_1.png".
    static std::string frameOf(int type, int imageID, int level = 7) {
        if (type == 1) return formatString("ground_%d_1.png", imageID);
        if (type == 2) return formatString("barrier_%d_1.png", imageID);
        return formatString("ornament_%d_%d_1.png", level, imageID);
    }

    // A piece made as the palette makes one, then touched and dragged to `to` and released
    // there (layer at its origin unless moved).
    MapObj* placed(GameMaps* map, int type, int imageID, const eng::Vec2& to, const std::string& frame = "") {
        map->createBarrier(frame.empty() ? frameOf(type, imageID) : frame, eng::Vec2(0, 300), imageID, type);
        MapObj* piece = map->getSelectedPiece();
        if (!piece) {
            ADD_FAILURE() << "no piece made";
            return nullptr;
        }
        dragPiece(map, piece, to);
        return piece;
    }

    void dragPiece(GameMaps* map, MapObj* piece, const eng::Vec2& to) {
        const eng::Rect box = piece->getBoundingBox();
        const eng::Vec2 from(box.getMidX(), box.getMidY());
        EXPECT_TRUE(map->touchBegan(from, nullptr));
        const eng::Vec2 scenePoint = to + map->getPosition();
        map->moveMaps(eng::Vec2(from.x - to.x, to.y - from.y), scenePoint, nullptr);
        map->onTouchEnd(scenePoint);
    }

    // Draws a rectangle from `from` to `to` (scene points) on empty ground.
    void drawRegion(GameMaps* map, const eng::Vec2& from, const eng::Vec2& to, bool release = true) {
        EXPECT_FALSE(map->touchBegan(from - map->getPosition(), nullptr));
        map->moveMaps(eng::Vec2::ZERO, from, nullptr);
        map->moveMaps(from - to, to, nullptr);
        if (release) map->onTouchEnd(to);
    }
};

}  // namespace testing_support
