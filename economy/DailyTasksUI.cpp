// Pending: only the interface stands here so far.
#include "economy/DailyTasksUI.h"

#include "core/ui/EventNames.h"
#include "engine/scene/NotificationCenter.h"

DailyTasksUI* DailyTasksUI::create() { return eng::create<DailyTasksUI>(); }

void DailyTasksUI::close() {
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    removeFromParentAndCleanup(true);
}

bool DailyTasksUI::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        close();
        return true;
    });
    return true;
}
