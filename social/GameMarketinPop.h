// The marketing popup: one of four offers on one scene file, by type: 1 follow the WeChat
// official account (Chinese) or the maker's Facebook page, 2 the app update (an APK download
// from the update hosts, or the update address), 3 the free level gift, 4 the free role gift.
// Its creator decides when to show it; it removes itself when done and posts nothing. Owned by
// the parent it is added to.
#pragma once

#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Sprite;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class GameMarketinPop : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameMarketinPop.csb";
    static constexpr const char* kFocusedKey = "isFocusedOn";
    static constexpr float kWechatDelay = 1.5f;  // from the copy to WeChat, seconds
    static constexpr float kFailShown = 1.5f;    // the failure text before the popup goes, seconds
    enum Type { kFollow = 1, kUpdate = 2, kLevelGift = 3, kRoleGift = 4 };
    enum Tag { kTagClose = 10, kTagCancel = 11, kTagOk = 12 };

    static GameMarketinPop* create(int popType);
    // Whether an update address may be handed to the APK download: "https://" on one of the
    // build's update hosts, exactly (no user, no port).
    static bool isTrustedApkUrl(const std::string& url);

    using eng::Layer::init;
    // False (nothing to add) when the scene file cannot be loaded.
    bool init(int popType);
    void loadGameMarketinPopUI();
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The follow offer's second stage: the copied text, then WeChat 1.5 s later.
    void showTips();

    int getPopType() const { return popType; }

protected:
    friend class eng::Creator;
    GameMarketinPop() = default;

private:
    void fillByType();
    void acceptOffer();
    void openUpdate();
    void close();

    eng::Size visibleSize;
    int popType = 0;
    eng::ui::Text* titleText = nullptr;      // non-owning: inside the scene node
    eng::ui::Text* msgText = nullptr;
    eng::ui::Button* cancelButton = nullptr;
    eng::ui::Button* okButton = nullptr;
    eng::ui::Button* centreButton = nullptr;
    eng::ui::Button* closeButton = nullptr;
    eng::Sprite* picture = nullptr;          // "s_girl", a direct child of "ImageBg"
    bool followedBefore = false;
};
