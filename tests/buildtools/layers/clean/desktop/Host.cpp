#include "core/app/App.h"
#include "menus/Menu.h"
