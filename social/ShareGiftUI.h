// The share-for-gold invitation.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

class ShareGiftUI : public BaseLayer {
public:
    // Adds the dialog to `parent` at `z` when its own conditions hold; whether it did. None
    // holds yet: it answers false and adds nothing.
    static bool show(eng::Node* parent, int z);

protected:
    friend class eng::Creator;
    ShareGiftUI() = default;
};
