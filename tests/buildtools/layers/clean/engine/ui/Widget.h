#pragma once
#include "engine/nodes/Sprite.h"
#include "engine/spine/Skeleton.h"
