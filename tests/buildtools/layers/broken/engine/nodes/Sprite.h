#pragma once
#include "engine/scene/Node.h"
#include "core/ui/Helper.h"
