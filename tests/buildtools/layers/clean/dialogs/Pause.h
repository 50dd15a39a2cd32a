#pragma once
#include "run/Records.h"
