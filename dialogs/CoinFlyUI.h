// The coin fly-in: gold coins or diamonds appear around the screen centre and fly one after
// another (0.1 s apart, 0.1 s each) to the amount's text while the screen is dimmed and takes
// no touches. Made by GameHelper::upNumbersTextAction and added to the running scene; it
// removes itself when the last piece arrives.
#pragma once

#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace eng

class CoinFlyUI : public BaseLayer {
public:
    static constexpr float kPieceDelay = 0.1f;   // seconds between two pieces setting off
    static constexpr float kFlightTime = 0.1f;   // seconds of one piece's flight
    static constexpr int kTouchPriority = -129;  // before every other listener

    // `targetPoint` in world space; null when the set-up fails.
    static CoinFlyUI* create(bool isGold, eng::Vec2 targetPoint, int pieceCount);

    ~CoinFlyUI() override;
    void onEnter() override;
    using eng::Layer::init;
    bool init(bool isGold, eng::Vec2 targetPoint, int pieceCount);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    const std::vector<eng::Sprite*>& getPieces() const { return pieces; }

protected:
    friend class eng::Creator;
    CoinFlyUI() = default;

private:
    void releasePieces();

    bool isGold = true;
    eng::Vec2 targetPoint;
    int pieceCount = 0;
    std::vector<eng::Sprite*> pieces;  // retained while listed
    eng::EventListenerTouchOneByOne* touchListener = nullptr;  // retained; registered by priority
};
