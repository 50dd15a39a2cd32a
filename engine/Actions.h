// Every action in one include, for screens that use many kinds.
#pragma once

#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
