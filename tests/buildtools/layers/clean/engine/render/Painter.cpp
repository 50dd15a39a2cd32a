// Let through by the fixture's pending table.
#include "engine/nodes/Sprite.h"
#include "engine/ui/Widget.h"
