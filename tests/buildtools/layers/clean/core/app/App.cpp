// core/app reaches the other subsystems' screens.
#include "core/app/App.h"
#include "core/ui/Helper.h"
#include "dialogs/Pause.h"
#include "menus/Menu.h"
