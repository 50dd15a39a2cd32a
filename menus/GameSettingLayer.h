// The settings panel over the main menu: music, effects and vibration switches and the pages
// behind six buttons (community, developer page, about, rate, share, follow). It takes input
// only after its "In" animation and closes with "out", posting "backMenu" when the close starts
// and again when it is removed. Every accepted release clears the input flag at once, so a
// second tap during a button's 0.6667 s wait does nothing. Owned by the menu it is added to.
#pragma once

#include <cstdint>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class EventListenerCustom;
class Frame;
class Ref;
namespace ui {
class Text;
}
}  // namespace eng

class GameSettingLayer : public BaseLayer {
public:
    enum Tag {
        kTagClose = 10,
        kTagMusic = 11,
        kTagCommunity = 12,
        kTagMore = 13,
        kTagAbout = 14,
        kTagRate = 15,
        kTagShare = 16,
        kTagFollow = 17,
        kTagEffect = 18,
        kTagShake = 22,
    };
    static constexpr const char* kSceneFile = "res/scene/GameSetting.csb";
    static constexpr const char* kShareFile = "scene/game_share.csb";
    static constexpr const char* kRateFile = "res/scene/GameGeneralPop.csb";
    static constexpr int kRatePopupTag = 1874;
    static constexpr int kDialogZOrder = 10;
    static constexpr int kShareZOrder = 100;
    static constexpr float kButtonWait = 0.6667f;
    static constexpr float kSwitchLock = 0.5f;
    static constexpr float kFollowLock = 1.0f;
    static constexpr float kShakeLock = 0.75f;
    static constexpr uint8_t kSoundOffOpacity = 76;
    static constexpr uint8_t kShakeOffOpacity = 75;

    static GameSettingLayer* create();
    ~GameSettingLayer() override;
    bool init() override;

    void loadGameSetingUI();
    void setText();
    void buttonCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void buttonAction(eng::Node* button);
    void showRateWindow();
    void doShare();
    // Installs the frame-event handler on `timeline` (nothing calls it).
    void actionCallback(eng::ActionTimeline* timeline);
    // 255 when music (or effects) are on, else 76 (nothing calls it).
    void setSoundBTOpacity(eng::Node* button, bool isMusic);

    bool getCanTouch() const { return isCanTouch; }

protected:
    friend class eng::Creator;
    GameSettingLayer() = default;

private:
    void onFrameEvent(eng::Frame* frame);
    void setShakeOpacity(uint8_t opacity);
    // The share card went: input comes back.
    static void shareCardRemoved(eng::Node* card);

    eng::ActionTimeline* timeline = nullptr;  // retained; runs on the scene tree
    TouchFlag isCanTouch = false;
    eng::Size visibleSize;
    eng::Node* backFrame = nullptr;  // non-owning: nodes of the scene tree
    eng::Node* backArt = nullptr;
    eng::Node* shakeFrame = nullptr;
    eng::Node* shakeArt = nullptr;
    eng::ui::Text* shakeLabel = nullptr;
    eng::Node* sceneNode = nullptr;
    eng::EventListenerCustom* backSettingListener = nullptr;  // retained; removed at destruction
    bool isClosing = false;  // a close began: a button's pending action no longer runs
};
