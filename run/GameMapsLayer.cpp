// Pending: only the interface stands here so far.
#include "run/GameMapsLayer.h"

#include "core/ui/SceneTags.h"
#include "engine/scene/Scene.h"

GameMapsLayer* GameMapsLayer::create(LevelData level) {
    return eng::createAutoreleased<GameMapsLayer>(std::move(level));
}

GameMapsLayer* GameMapsLayer::create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                     std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    return create(LevelData{std::move(mapBuckets), std::move(noteBuckets), noteTotal});
}

eng::Scene* GameMapsLayer::createScene(LevelData level) {
    eng::Scene* scene = eng::Scene::create();
    scene->setTag(kRunSceneTag);
    if (GameMapsLayer* layer = create(std::move(level))) {
        scene->addChild(layer, 0, kPlayLayerTag);
    }
    return scene;
}

eng::Scene* GameMapsLayer::createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                       std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    return createScene(LevelData{std::move(mapBuckets), std::move(noteBuckets), noteTotal});
}
