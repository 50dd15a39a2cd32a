/*
 * Builds spine skeletons from a fixed list of asset paths, in two ways. getGirlAnimation makes a
 * new one on each call and leaves it to the caller, while loadGirlAnimation fills the first seven
 * entries of girls with skeletons this object retains until releaseAnimation, which the destructor
 * runs too. showGirlAnimation and setSkeletonColor act on those entries and pass over empty ones,
 * so they have no effect before a load.
 */
#include "core/media/GameGirlAnimation.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/spine/SkeletonAnimation.h"

namespace {

// Both getGirlAnimation (entry = role - 1) and the table in loadGirlAnimation index this list, so
// an entry added anywhere but at the end shifts the characters of both.
const char* const kSkeletons[] = {
    "res/animationMA/Phyllis/phyllis", "res/animationMA/Eva/Eva",       "res/animationMA/Yulia/Yulia",
    "res/animationMA/Dorothy/Dorothy", "res/animationMA/Una/Una",       "res/animationMA/Kuraki/Kuraki",
    "res/animationMA/Poppy/Poppy",     "res/animationMA/Bambi/Bambi",   "res/animationMA/Ellie/Ellie",
    "res/animationMA/Emily/Emily",
};

// The result is not retained here: a caller that keeps it beyond the current frame must hold its
// own reference, as loadGirlAnimation does.
eng::spine::SkeletonAnimation* loadSkeleton(const std::string& base) {
    if (base.empty()) return nullptr;
    return eng::spine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.0f);
}

}  // namespace

GameGirlAnimation* GameGirlAnimation::getInstance() {
    return eng::Singleton<GameGirlAnimation>::get([] {
        GameGirlAnimation* made = eng::createWith<GameGirlAnimation>([](GameGirlAnimation& instance) {
            // Read once, when the instance is made: a later change of the visible size does not
            // move the positions computed in loadGirlAnimation.
            instance.visibleSize = eng::Director::getInstance()->getVisibleSize();
            return instance.init();
        });
        if (made) made->retain();  // the instance's own reference, dropped by destroyInstance
        return made;
    });
}

void GameGirlAnimation::destroyInstance() {
    // A node: its own reference goes, and anyone still holding it keeps it.
    if (GameGirlAnimation* instance = eng::Singleton<GameGirlAnimation>::take()) instance->release();
}

GameGirlAnimation::~GameGirlAnimation() { releaseAnimation(); }

bool GameGirlAnimation::init() { return eng::Node::init(); }

std::string GameGirlAnimation::getAnimationFileName(int index) {
    // The bound follows the size of the list. With ten entries, role 10 gives index 9 and is
    // accepted, while role 0 gives -1 and gets the empty string that getGirlAnimation takes for
    // "no skeleton".
    if (index < 0 || index >= static_cast<int>(sizeof(kSkeletons) / sizeof(kSkeletons[0]))) return "";
    return kSkeletons[index];
}

eng::spine::SkeletonAnimation* GameGirlAnimation::getGirlAnimation(int roleId) {
    std::string base = getAnimationFileName(roleId - 1);
    if (base.empty()) {
        eng::log("GameGirlAnimation: no skeleton for role %d", roleId);
        return nullptr;
    }
    eng::spine::SkeletonAnimation* girl = loadSkeleton(base);
    if (!girl) {
        eng::log("GameGirlAnimation: role %d has no skeleton file \"%s.json\"; no character shown",
                 roleId, base.c_str());
        return nullptr;
    }
    girl->setScale(0.6f);
    // Role 7 loops "fly1" where the other roles loop "stand".
    girl->setAnimation(0, roleId == 7 ? "fly1" : "stand", true);
    return girl;
}

void GameGirlAnimation::loadGirlAnimation() {
    struct Prebuilt {
        int skeleton;  // index into kSkeletons
        bool placed;
        eng::Vec2 position;
    };
    const float w = visibleSize.width, h = visibleSize.height;
    // Row n fills slot n, and the x offsets count back from the right edge: at a width of 1136,
    // slot 0 stands at 926. A row with placed false leaves the position untouched.
    const Prebuilt table[7] = {
        {0, true, {w - 210, 0}}, {1, false, {}},          {2, true, {w * 0.5f, h * 0.5f}},
        {3, true, {w - 140, 0}}, {4, true, {w - 155, 0}}, {5, true, {w - 145, 0}},
        {7, true, {w - 185, 0}},
    };
    for (int slot = 0; slot < 7; ++slot) {
        if (girls[slot]) continue;  // loaded before and not released: keep it
        eng::spine::SkeletonAnimation* girl = loadSkeleton(kSkeletons[table[slot].skeleton]);
        // A skeleton that fails to load leaves its slot null, so the next call tries it again.
        if (!girl) continue;
        girl->setAnchorPoint({1, 0});
        if (table[slot].placed) girl->setPosition(table[slot].position);
        girl->setAnimation(0, "stand", true);
        // Keeps the skeleton alive in its slot; releaseAnimation gives this reference back.
        girl->retain();
        girl->setScale(0.4f);
        girls[slot] = girl;
    }
}

void GameGirlAnimation::showGirlAnimation(int roleId, bool hideAll) {
    for (int slot = 0; slot < kSlotCount - 1; ++slot) {
        if (!girls[slot]) continue;
        // hideAll wins over roleId. With hideAll false, role 3 shows slot 2 and hides the other
        // loaded slots; a roleId without a slot hides them all.
        girls[slot]->setVisible(!hideAll && slot == roleId - 1);
    }
}

void GameGirlAnimation::releaseAnimation() {
    for (int slot = 0; slot < kSlotCount - 1; ++slot) {
        if (!girls[slot]) continue;
        girls[slot]->release();
        // The null makes a second release harmless and lets loadGirlAnimation fill the slot again.
        girls[slot] = nullptr;
    }
}

void GameGirlAnimation::setSkeletonColor() {
    if (!girls[2]) return;
    girls[2]->setColor(eng::Color3B::BLACK);
    girls[2]->setScaleY(-0.5f);
}

void GameGirlAnimation::setSkeletonRotation() {}

eng::spine::SkeletonAnimation* GameGirlAnimation::getSlot(int slot) const {
    return slot >= 0 && slot < kSlotCount ? girls[slot] : nullptr;
}
