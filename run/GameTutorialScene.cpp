/*
 * Builds a scene around an empty layer that stores only the visible size; if the layer cannot be
 * made, createScene still returns the scene, without a child.
 */
#include "run/GameTutorialScene.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

eng::Scene* GameTutorialScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameTutorialScene* layer = create()) scene->addChild(layer);
    return scene;
}

GameTutorialScene* GameTutorialScene::create() { return eng::create<GameTutorialScene>(); }

GameTutorialScene::~GameTutorialScene() = default;

bool GameTutorialScene::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    return true;
}
