// Pending: only the interface stands here so far.
#include "social/FollowUI.h"

FollowUI* FollowUI::create() { return eng::create<FollowUI>(); }
