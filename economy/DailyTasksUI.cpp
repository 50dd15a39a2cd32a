// Pending: only the interface stands here so far.
#include "economy/DailyTasksUI.h"

#include "core/ui/EventNames.h"
#include "engine/scene/NotificationCenter.h"

DailyTasksUI* DailyTasksUI::create() { return eng::create<DailyTasksUI>(); }

void DailyTasksUI::close() {
    eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
    removeFromParentAndCleanup(true);
}
