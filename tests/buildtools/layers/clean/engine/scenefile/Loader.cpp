#include "engine/scenefile/Loader.h"
#include "engine/spine/Skeleton.h"
#include "engine/ui/Widget.h"
#include <json/forwards.h>
