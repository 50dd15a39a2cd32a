// The follow dialog; the settings screen adds it at z 10.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class FollowUI : public BaseLayer {
public:
    static FollowUI* create();
    // The Back key closes it, and the press stops here.
    bool init() override;

protected:
    friend class eng::Creator;
    FollowUI() = default;
};
