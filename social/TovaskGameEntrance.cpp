// Pending: only the interface stands here so far.
#include "social/TovaskGameEntrance.h"

#include "engine/scene/Director.h"

TovaskGameEntrance* TovaskGameEntrance::create(eng::Vec2 position) {
    return eng::createAutoreleased<TovaskGameEntrance>(position);
}

bool TovaskGameEntrance::init(eng::Vec2 position) {
    if (!eng::Layer::init()) return false;
    if (position.x <= 0.5f) {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        position = eng::Vec2(visible.width * 0.6f, visible.height + 30);
    }
    setPosition(position);
    return true;
}
