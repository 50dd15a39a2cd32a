// Pending: only the interface stands here so far.
#include "social/FollowPopup.h"

#include "core/ui/EventNames.h"
#include "engine/scene/NotificationCenter.h"

FollowPopup* FollowPopup::create() { return eng::create<FollowPopup>(); }

void FollowPopup::close() {
    eng::NotificationCenter::getInstance()->postNotification(kNotificationKtViewDidDisappear);
    removeFromParentAndCleanup(true);
}

bool FollowPopup::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        close();
        return true;
    });
    return true;
}
