// Pending: only the interface stands here so far.
#include "social/ComingSoonUI.h"

ComingSoonUI* ComingSoonUI::create() { return eng::create<ComingSoonUI>(); }
