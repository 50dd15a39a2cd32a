// The follow-for-gift invitation of the main menu: invites the player to follow the WeChat
// official account for the follow reward (Chinese devices go on to the follow confirmation,
// others to the maker's Facebook page). Reached only through the gate `show`: first more than a
// day after the gate first looked, then more than three days after each showing, at most once a
// day and never after the reward was paid in this run. Owned by the parent it is added to.
#pragma once

#include <cstdint>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

class FollowWechatGiftUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "GameMarketinPop.csb";
    static constexpr const char* kLastTimeKey = "KEY_FOLLOW_LAST_FOLLOW_TIME";
    static constexpr const char* kShownKey = "KEY_IS_SHOW_FOLLOWED";
    static constexpr const char* kDailyFlag = "FOLLOWWECHATGIFT";
    static constexpr const char* kPicture = "evaluation_picture.png";
    static constexpr float kPageDelay = 0.1f;     // from "OKBT" to the page outside Chinese, seconds
    static constexpr int64_t kFirstWait = 86400;  // the first showing needs more than this, seconds
    static constexpr int64_t kWait = 259200;      // every later one more than this

    // The gate; whether it added the invitation to `parent` at `z`.
    static bool show(eng::Node* parent, int z);
    // Whether the invitation is due `elapsed` seconds after the stored stamp. A stamp later than
    // now (a clock set back) is not due.
    static bool isDue(int64_t elapsed, bool shownBefore);

    ~FollowWechatGiftUI() override;
    void onExit() override;
    // False (nothing to add) when the scene file cannot be loaded.
    bool init() override;
    void setText();
    void setBTEvents();
    // The follow reward was paid: the invitation goes.
    void getFollowGift(eng::Ref* sender);
    void doBack();

    bool getIsCanTouch() const { return isCanTouch; }

protected:
    friend class eng::Creator;
    FollowWechatGiftUI() = default;

private:
    void buttonEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    eng::Node* sceneNode = nullptr;  // non-owning: a child of this layer
    TouchFlag isCanTouch;
};
