// The cross-promotion button layer.
// Not yet built: only its creation and placement stand here (docs/pending.md). Owned by the
// parent it is added to.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"

class TovaskGameEntrance : public BaseLayer {
public:
    // At `position`; an x of 0.5 or less puts it at its default spot, (0.6 × visible width,
    // visible height + 30).
    static TovaskGameEntrance* create(eng::Vec2 position);
    using eng::Layer::init;
    bool init(eng::Vec2 position);

protected:
    friend class eng::Creator;
    TovaskGameEntrance() = default;
};
