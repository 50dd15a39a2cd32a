// The community popup; callers add it only on a Chinese device.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class FollowPopup : public BaseLayer {
public:
    static FollowPopup* create();
    // The Back key closes it, and the press stops here.
    bool init() override;
    // Posts "NOTIFICATION_KT_VIEW_DID_DISAPPEAR_CALLBACK" and removes the popup.
    void close();

protected:
    friend class eng::Creator;
    FollowPopup() = default;
};
