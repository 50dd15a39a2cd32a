// The title screen: the game's title with a pulsing start text (and on Chinese devices the
// age-rating badge); the first tap after its opening animation fades to the main menu. When
// the layer goes, the ad service starts. Owned by its scene.
#pragma once

#include <string>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Scene;
}  // namespace eng

class GameStartLayer : public BaseLayer {
public:
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kBreathingDelay = 1.5f;
    // Where the age-rating badge leads.
    static constexpr const char* kAgeRatingUrl = "https://www.blenvik.example/age-rating";

    static eng::Scene* createScene();
    static GameStartLayer* create();
    ~GameStartLayer() override;
    bool init() override;

    void loadGameStartUI();
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // Installs the title's frame-event handler on `timeline`.
    void actionCallback(eng::ActionTimeline* timeline);
    void lotteryDraw();
    void startLottery();
    static bool SortByM1(int a, int b) { return a < b; }

    bool isInOver() const { return inOver; }
    int getStartMusicId() const { return startMusicId; }

protected:
    friend class eng::Creator;
    GameStartLayer() = default;

private:
    eng::Size visibleSize;
    std::vector<int> numberPool;
    bool inOver = false;
    int startMusicId = -1;
};

// An empty level-selection layer that nothing creates.
class GameSelectLevelLayer : public eng::Layer {
public:
    bool init() override;
    void loadGameSelectLevelUI() {}
    void buttonCallBack(eng::Ref*, eng::ui::Widget::TouchEventType) {}

private:
    eng::Size visibleSize;
};
