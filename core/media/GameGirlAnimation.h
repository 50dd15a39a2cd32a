// The characters' standing animations for the menus, the role screen and the run dialogs:
// a factory of new skeletons, plus seven pre-built ones that can be loaded, shown one at a
// time and released. One instance for the whole run; the slots hold references from
// loadGirlAnimation until releaseAnimation.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/nodes/Sprite.h"

namespace eng {
namespace spine {
class SkeletonAnimation;
}
}  // namespace eng

class GameGirlAnimation : public eng::Sprite {
public:
    static constexpr int kSlotCount = 25;

    static GameGirlAnimation* getInstance();
    // Drops the instance and its slots; the next getInstance makes a fresh one (tests; the
    // game never does).
    static void destroyInstance();

    // A new, autoreleased skeleton of role 1..10 at scale 0.6 looping its standing animation;
    // null (with a log line) for another id or a role whose skeleton file is missing.
    eng::spine::SkeletonAnimation* getGirlAnimation(int roleId);
    // Base path of a character's skeleton (callers add ".json" / ".atlas"); index = role - 1.
    std::string getAnimationFileName(int index);

    void loadGirlAnimation();
    void showGirlAnimation(int roleId, bool hideAll);
    void releaseAnimation();
    // Slot 2 becomes a black, flipped and flattened shadow.
    void setSkeletonColor();
    void setSkeletonRotation();

    eng::spine::SkeletonAnimation* getSlot(int slot) const;

    ~GameGirlAnimation() override;
    // The plain node set-up: the instance draws nothing itself.
    bool init() override;

protected:
    friend class eng::Creator;
    GameGirlAnimation() = default;

private:

    eng::Size visibleSize;
    eng::spine::SkeletonAnimation* girls[kSlotCount] = {};  // held between load and release
};
