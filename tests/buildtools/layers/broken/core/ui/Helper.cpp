#include "core/ui/Helper.h"
#include "core/app/App.h"
