// A skeleton's atlas: its pages and regions, and a sample skeleton dressed from it.
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonAnimation.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(atlas) {
    eng::spine::Atlas* atlas = eng::spine::Atlas::createFromString(input, "fuzz.atlas");
    if (!atlas) return;
    for (const auto& region : atlas->getRegions()) atlas->findRegion(region.name);
    if (auto* skeleton = eng::spine::SkeletonAnimation::createWithJsonFile("res/animationMA/Una/Una.json", atlas)) {
        skeleton->getBoundingBox();
    }
}
