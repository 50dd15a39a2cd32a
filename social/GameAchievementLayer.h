// The achievement screen shell ("GameAchievement.csb"): Back closes it, Rank opens the
// per-level leaderboard over it (in its back-to-menu mode). Each acts when the press
// animation of the last released button reaches "actionOver". The creator adds it to a
// running scene; it removes itself.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Frame;
class Ref;
}  // namespace eng

class GameAchievementLayer : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameAchievement.csb";
    static constexpr int kTagBack = 10;
    static constexpr int kTagRank = 11;

    static GameAchievementLayer* create();
    ~GameAchievementLayer() override;
    bool init() override;
    void loadGameAchievementUI();
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void actionCallback(eng::ActionTimeline* timeline);

    int getPressedTag() const { return pressedTag; }

protected:
    friend class eng::Creator;
    GameAchievementLayer() = default;

private:
    void onFrameEvent(eng::Frame* frame);

    eng::Size visibleSize;
    eng::Node* backFrame = nullptr;   // non-owning: "b_back_frame" in the tree
    eng::Node* backButton = nullptr;  // "b_back"
    eng::Node* rankFrame = nullptr;   // "b_rank_frame"
    eng::Node* rankButton = nullptr;  // "b_rank"
    int pressedTag = 0;
};
