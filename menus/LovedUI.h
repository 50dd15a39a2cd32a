// The loved-songs dialog over the main menu. Not yet built: only its creation and a Back key
// that closes it stand here (docs/pending.md). Owned by the menu it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class LovedUI : public BaseLayer {
public:
    static LovedUI* create();
    bool init() override;

protected:
    friend class eng::Creator;
    LovedUI() = default;
};
