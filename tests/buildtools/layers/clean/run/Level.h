#pragma once
#include "chartmode/Bean.h"
#include "core/ui/Helper.h"
#include "run/Records.h"
