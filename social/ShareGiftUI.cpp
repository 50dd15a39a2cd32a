// Pending: only the interface stands here so far.
#include "social/ShareGiftUI.h"

bool ShareGiftUI::show(eng::Node*, int) { return false; }
