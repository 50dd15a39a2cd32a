// Pending: only the interface stands here so far.
#include "social/RateUI.h"

bool RateUI::show(eng::Node*, int) { return false; }
