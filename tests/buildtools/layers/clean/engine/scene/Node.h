#pragma once
// Same level: scene, input and actions include each other.
#include "engine/actions/Action.h"
#include "engine/input/Touch.h"
#include "engine/platform/Files.h"
