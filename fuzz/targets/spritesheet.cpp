// A property list as a sprite sheet (its frames and aliases, with the texture it names and
// with a given one) and as a particle effect.
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(spritesheet) {
    fuzz::writeFixture("res/fuzz.plist", input);
    auto* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("res/fuzz.plist");
    cache->removeSpriteFramesFromFile("res/fuzz.plist");
    cache->addSpriteFramesWithFile("res/fuzz.plist", "res/engine/sample_sheet.png");
    eng::ValueMap dictionary;
    if (eng::plist::readFile("res/fuzz.plist", dictionary)) eng::plist::writeString(dictionary);
    if (eng::ParticleSystemQuad* particles = eng::ParticleSystemQuad::create("res/fuzz.plist")) {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(particles);
        eng::Director::getInstance()->runWithScene(scene);
        fuzz::step(3);
    }
}
