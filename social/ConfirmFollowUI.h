// The follow-confirmation dialog.
// Not yet built: only what its callers use stands here (docs/pending.md). Owned by the parent
// it is added to.
#pragma once

#include "core/ui/BaseLayer.h"

// Who the player is asked to follow.
enum class ContactType { OfficialAccount = 0 };  // the messaging app's official account

class ConfirmFollowUI : public BaseLayer {
public:
    static ConfirmFollowUI* create(ContactType contact);
    using eng::Layer::init;
    bool init(ContactType contact);
    ContactType getContactType() const { return contact; }

protected:
    friend class eng::Creator;
    ConfirmFollowUI() = default;

private:
    ContactType contact = ContactType::OfficialAccount;
};
