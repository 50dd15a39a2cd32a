// The "coming soon" popup of the unreleased role 11.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class ComingSoonUI : public BaseLayer {
public:
    static ComingSoonUI* create();
    // The Back key closes it, and the press stops here.
    bool init() override;

protected:
    friend class eng::Creator;
    ComingSoonUI() = default;
};
