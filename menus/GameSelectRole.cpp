// Pending: only the interface stands here so far.
#include "menus/GameSelectRole.h"

#include "engine/scene/Scene.h"

eng::Scene* GameSelectRole::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameSelectRole* layer = create()) scene->addChild(layer);
    return scene;
}

GameSelectRole* GameSelectRole::create() { return eng::createAutoreleased<GameSelectRole>(); }

bool GameSelectRole::init() { return eng::Layer::init(); }
