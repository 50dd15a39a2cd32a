#include "core/ui/Helper.h"
#include "economy/Tasks.h"
