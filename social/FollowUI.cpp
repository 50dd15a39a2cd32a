// Pending: only the interface stands here so far.
#include "social/FollowUI.h"

FollowUI* FollowUI::create() { return eng::create<FollowUI>(); }

bool FollowUI::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        removeFromParentAndCleanup(true);
        return true;
    });
    return true;
}
