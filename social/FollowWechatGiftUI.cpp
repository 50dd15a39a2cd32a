// Pending: only the interface stands here so far.
#include "social/FollowWechatGiftUI.h"

bool FollowWechatGiftUI::show(eng::Node*, int) { return false; }
