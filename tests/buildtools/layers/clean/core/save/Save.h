#pragma once
#include "core/ui/Helper.h"
