// Pending: only the interface stands here so far.
#include "economy/ConcessionsGiftUI.h"

ConcessionsGiftUI* ConcessionsGiftUI::create() { return eng::create<ConcessionsGiftUI>(); }

void ConcessionsGiftUI::close() { removeFromParentAndCleanup(true); }

bool ConcessionsGiftUI::init() {
    if (!eng::Layer::init()) return false;
    listenForBackKey([this] {
        close();
        return true;
    });
    return true;
}
