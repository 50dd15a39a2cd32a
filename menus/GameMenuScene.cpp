// Pending: only the interface stands here so far.
#include "menus/GameMenuScene.h"

#include "engine/scene/Scene.h"

eng::Scene* GameMenuScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameMenuScene* layer = create()) scene->addChild(layer);
    return scene;
}

GameMenuScene* GameMenuScene::create() { return eng::createAutoreleased<GameMenuScene>(); }

bool GameMenuScene::init() { return eng::Layer::init(); }
