// Pending: only the interface stands here so far.
#include "run/GameMapsLayer.h"

#include "core/ui/SceneTags.h"
#include "engine/scene/Scene.h"

GameMapsLayer* GameMapsLayer::create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                     std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    return eng::createAutoreleased<GameMapsLayer>(noteTotal, std::move(mapBuckets), std::move(noteBuckets));
}

eng::Scene* GameMapsLayer::createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                       std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    eng::Scene* scene = eng::Scene::create();
    scene->setTag(kRunSceneTag);
    if (GameMapsLayer* layer = create(noteTotal, std::move(mapBuckets), std::move(noteBuckets))) {
        scene->addChild(layer, 0, kPlayLayerTag);
    }
    return scene;
}

bool GameMapsLayer::init(uint64_t total, std::vector<std::vector<MAPS_INFO>> maps,
                         std::vector<std::vector<NOTE_INFO>> notes) {
    if (!eng::Layer::init()) return false;
    noteTotal = total;
    mapBuckets = std::move(maps);
    noteBuckets = std::move(notes);
    return true;
}

void GameMapsLayer::gamePause() { isPause = true; }
void GameMapsLayer::gaemContinue() { isPause = false; }
