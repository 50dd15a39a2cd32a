// The album carousel: five covers side by side, the one nearest the screen centre largest and
// on top. A drag in the strip moves them with the finger, a quick swipe of more than 40 px
// coasts (at most 30 px a frame, 0.2 px a frame slower each frame), and a cover that leaves the
// screen is replaced on the other side by "cover_fortress.png". Nothing creates it yet. The
// level covers and "cover_fortress.png" must be in the sprite-frame cache before init. Times are
// wall-clock milliseconds (eng::Clock). Owned by its parent; it owns its cover holders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"

class GameMenuScene;

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
namespace ui {
class Layout;
}
}  // namespace eng

// One cover: its sprite is the panel's child.
struct CDObj {
    eng::Sprite* sprite = nullptr;  // non-owning: a child of the panel
};

class MenuCDPanel : public BaseLayer {
public:
    static constexpr int kCoverCount = 5;
    static constexpr float kSpacingShare = 0.2f;    // of the visible width
    static constexpr float kStripHeightShare = 0.65f;  // of the visible height
    static constexpr float kCoastDistance = 40.0f;
    static constexpr float kMaxSpeed = 30.0f;
    static constexpr float kSlowDown = 0.2f;
    static constexpr int kTouchPriority = -128;
    static constexpr float kDistanceSlack = 1e-4f;  // of a spacing, in the z order rule
    static constexpr const char* kRecycledFrame = "cover_fortress.png";

    static MenuCDPanel* create(GameMenuScene* scene);
    ~MenuCDPanel() override;
    using eng::Layer::init;
    virtual bool init(GameMenuScene* scene);
    void update(float dt) override;

    void initPanel();
    void doMove(float dx);
    void refreshNode();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);

    static int64_t getCurTimeMsec();
    int getZorder(eng::Sprite* sprite) const;
    bool isCDOutScreen(eng::Sprite* sprite) const;
    std::unique_ptr<CDObj> creatCDObj(const std::string& frameName, const eng::Vec2& position);

    const std::vector<std::unique_ptr<CDObj>>& getCovers() const { return covers; }
    float getSpacing() const { return spacing; }
    float getSpeed() const { return speed; }
    bool isTouching() const { return touching; }

protected:
    friend class eng::Creator;
    MenuCDPanel() = default;

private:
    // The rules by the distance d from the centre.
    int zOrderAt(float x) const;
    float scaleAt(float x) const;

    GameMenuScene* menuScene = nullptr;  // non-owning; kept, not used
    eng::EventListenerTouchOneByOne* touchListener = nullptr;  // registered at a fixed priority
    std::vector<std::unique_ptr<CDObj>> covers;
    eng::ui::Layout* touchArea = nullptr;  // non-owning: a child of the panel
    float spacing = 0;
    float speed = 0;
    int64_t touchStartTime = 0;
    int direction = 0;
    eng::Vec2 touchStart;
    eng::Vec2 lastTouch;
    bool touching = false;
    eng::Size visibleSize;
};
