#include "core/ui/Helper.h"
#include "menus/Menu.h"
#include "desktop/Host.h"
