#pragma once
// A generated header has no folder of ours.
#include "BuildSettings.h"
#include "core/save/Save.h"
#include "engine/scenefile/Loader.h"
