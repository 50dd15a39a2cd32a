// The daily-task dialog; the main menu adds it at z 10.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class DailyTasksUI : public BaseLayer {
public:
    static DailyTasksUI* create();
    // The Back key closes it, and the press stops here.
    bool init() override;
    // Posts "backMenu" and removes the dialog.
    void close();

protected:
    friend class eng::Creator;
    DailyTasksUI() = default;
};
