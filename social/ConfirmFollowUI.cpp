// Pending: only the interface stands here so far.
#include "social/ConfirmFollowUI.h"

ConfirmFollowUI* ConfirmFollowUI::create(ContactType contact) {
    return eng::createAutoreleased<ConfirmFollowUI>(contact);
}

bool ConfirmFollowUI::init(ContactType type) {
    if (!eng::Layer::init()) return false;
    contact = type;
    // The Back key closes it, and the press stops here.
    listenForBackKey([this] {
        removeFromParentAndCleanup(true);
        return true;
    });
    return true;
}
