// The more-games entrance: one button that hangs from a point near the top edge, bobs down and
// up once a second and opens the maker's developer page for the device language. The main menu,
// role selection, the leaderboard and the lottery add it at z 100. Owned by the screen that
// adds it; only its button takes touches.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
}

class TovaskGameEntrance : public BaseLayer {
public:
    static constexpr const char* kButtonImage = "TovaskGame/moreGame.png";
    // One bob: 0.5 s still, down 4 in 0.1 s, down 2 in 0.1 s, back up in 0.3 s.
    static constexpr float kCycleSeconds = 1.0f;

    // At `position` (the button's top centre); an x of 0.5 or less means the default spot,
    // (0.6 × visible width, visible height + 30).
    static TovaskGameEntrance* create(eng::Vec2 position);
    // The position rule alone.
    static eng::Vec2 restingPoint(eng::Vec2 given, eng::Size visible);

    bool init() override;
    void initButton();
    void btnCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    eng::Vec2 getRestingPoint() const { return position; }

protected:
    friend class eng::Creator;
    explicit TovaskGameEntrance(eng::Vec2 position);

private:
    eng::Size visibleSize;
    eng::Vec2 position;
};
