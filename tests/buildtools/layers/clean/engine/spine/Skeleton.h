#pragma once
// Beside the including file first, as the compiler looks.
#include "../base/Log.h"
#include "Bones.h"
