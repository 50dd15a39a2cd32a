// The about screen over the settings panel: an intro, then the credits scrolling for 5 s while
// its own tune plays in place of the game's sounds; the version, the maker's pages and website;
// the layout by language. Closing (back button or key, once input is ready) plays the back
// press, dispatches "backSetting", stops the tune and resumes the game's audio. Owned by the
// parent it is added to.
#pragma once

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Frame;
namespace ui {
class ScrollView;
}
}  // namespace eng

class GameAboutLayer : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameAbout.csb";
    static constexpr const char* kTune = "effect/about.mp3";
    static constexpr float kCreditsWidth = 3100;   // the credits' width outside Chinese, points
    static constexpr float kScrollTime = 5.0f;     // the credits' scroll after the intro, seconds
    static constexpr float kSkipScrollTime = 0.5f;  // the scroll a skip makes, seconds
    static constexpr float kSocialLock = 0.5f;     // seconds without taps after a page button
    static constexpr int kTagBack = 10;

    static GameAboutLayer* create();
    ~GameAboutLayer() override;
    // False (nothing to add) when the scene file cannot be loaded.
    bool init() override;
    void loadGameAboutUI();
    void setText();
    void setBTsEvent();
    // The back button and the skip area.
    void uiCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // Installs the screen's frame-event handler on `timeline` (null: nothing).
    void actionCallback(eng::ActionTimeline* timeline);
    // What the back press's "actionOver" does: "backSetting", the tune stopped, the game's audio
    // resumed, the screen removed.
    void close();

    bool getIsCanTouch() const { return isCanTouch; }
    bool getIsScrolled() const { return isScrolled; }

protected:
    friend class eng::Creator;
    GameAboutLayer() = default;

private:
    void frameEvent(eng::Frame* frame);
    void pageEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void pressBack();

    eng::Size visibleSize;
    bool isSkipped = false;
    TouchFlag isCanTouch{false};  // the input-ready flag: set at the intro's "moveStartCallBack"
    eng::Node* backFrame = nullptr;              // non-owning: "b_back_frame" of the scene
    eng::Node* backButton = nullptr;             // non-owning: "b_back"
    eng::ActionTimeline* introTimeline = nullptr;  // retained: "In" on the scene root
    eng::Node* sceneRoot = nullptr;              // non-owning: a child of this layer
    eng::ui::ScrollView* credits = nullptr;      // non-owning: "scrollView"
    bool isScrolled = false;
    int tuneId = 0;
};
