#include "engine/scene/Node.h"
#include "../nodes/Transition.h"
