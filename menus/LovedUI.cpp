// Pending: only the interface stands here so far.
#include "menus/LovedUI.h"

LovedUI* LovedUI::create() { return eng::createAutoreleased<LovedUI>(); }

bool LovedUI::init() {
    if (!eng::Layer::init()) return false;
    // The press stops here, so the menu beneath does not act on it too.
    listenForBackKey([this] {
        removeFromParentAndCleanup(true);
        return true;
    });
    return true;
}
