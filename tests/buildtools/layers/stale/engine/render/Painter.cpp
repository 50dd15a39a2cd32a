#include "engine/render/Canvas.h"
