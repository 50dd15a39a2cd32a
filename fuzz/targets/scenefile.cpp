// A scene file: its node tree and its timeline, played on the tree for a few frames in a
// running scene.
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/CSLoader.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(scenefile) {
    fuzz::writeFixture("res/scene/fuzz.csb", input);
    eng::Node* node = eng::CSLoader::createNode("res/scene/fuzz.csb");
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline("res/scene/fuzz.csb");
    if (!node) return;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(node);
    eng::Director::getInstance()->runWithScene(scene);
    if (timeline) {
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    fuzz::step(3);
}
