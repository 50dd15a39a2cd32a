// Pending: only the interface stands here so far.
#include "run/GameLoadingScene.h"

#include "engine/scene/Scene.h"

eng::Scene* GameLoadingScene::createScene(bool fromWritablePath, bool toMenu) {
    eng::Scene* scene = eng::Scene::create();
    if (GameLoadingScene* layer = create(fromWritablePath, toMenu)) scene->addChild(layer);
    return scene;
}

GameLoadingScene* GameLoadingScene::create(bool fromWritablePath, bool toMenu) {
    return eng::createAutoreleased<GameLoadingScene>(fromWritablePath, toMenu);
}

bool GameLoadingScene::init(bool writable, bool menu) {
    if (!eng::Layer::init()) return false;
    fromWritablePath = writable;
    toMenu = menu;
    return true;
}
