#pragma once
#include "run/Level.h"
