#include "run/RunLayer.h"

#include <utility>

bool RunLayer::init(LevelData level) {
    if (!eng::Layer::init()) return false;
    level_ = std::move(level);
    return true;
}
