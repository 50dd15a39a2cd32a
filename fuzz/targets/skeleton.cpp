// A skeleton file: its data, posed in each skin and played in each animation, measured as a
// scene measures and draws it.
#include "engine/spine/SkeletonAnimation.h"
#include "engine/spine/SkeletonData.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(skeleton) {
    eng::spine::SkeletonData* data = eng::spine::SkeletonData::createFromJsonString(input, 1, "fuzz.json");
    if (!data) return;
    eng::spine::SkeletonAnimation* skeleton = eng::spine::SkeletonAnimation::createWithData(data);
    if (!skeleton) return;
    skeleton->getBoundingBox();
    for (const eng::spine::Skin& skin : data->skins) {
        skeleton->setSkin(skin.getName());
        for (const auto& entry : skin.getEntries()) {
            if (entry.slotIndex >= 0 && size_t(entry.slotIndex) < data->slots.size()) {
                skeleton->setAttachment(data->slots[size_t(entry.slotIndex)].name, entry.name);
            }
        }
        skeleton->getBoundingBox();
    }
    for (const eng::spine::AnimationData& animation : data->animations) {
        skeleton->setAnimation(0, animation.name, true);
        skeleton->update(0.5f);
        skeleton->update(animation.duration);
    }
}
