// The daily discount-pack dialog; the main menu adds it at z 100.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class ConcessionsGiftUI : public BaseLayer {
public:
    static ConcessionsGiftUI* create();
    // The Back key closes it, and the press stops here.
    bool init() override;
    // Removes the dialog; posts nothing.
    void close();

protected:
    friend class eng::Creator;
    ConcessionsGiftUI() = default;
};
