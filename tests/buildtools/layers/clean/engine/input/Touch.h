#pragma once
#include "engine/actions/Action.h"
