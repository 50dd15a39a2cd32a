// Pending: only the interface stands here so far.
#include "menus/GameMenuScene.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

eng::Scene* GameMenuScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameMenuScene* layer = create()) scene->addChild(layer);
    return scene;
}

GameMenuScene* GameMenuScene::create() { return eng::createAutoreleased<GameMenuScene>(); }

GameMenuScene::~GameMenuScene() {
    for (eng::ui::Layout* page : pageLayouts) {
        if (page) page->release();
    }
}

bool GameMenuScene::init() { return eng::Layer::init(); }

void GameMenuScene::update(float /*dt*/) {}
