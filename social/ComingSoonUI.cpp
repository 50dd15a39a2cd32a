// Pending: only the interface stands here so far.
#include "social/ComingSoonUI.h"

ComingSoonUI* ComingSoonUI::create() { return eng::create<ComingSoonUI>(); }

bool ComingSoonUI::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        removeFromParentAndCleanup(true);
        return true;
    });
    return true;
}
