// The currency message box: tells the player that gold or diamonds are short, offers an
// exchange, an unlock, converted fragments or a doubled payout, in one of ten modes. Its OK
// carries the offer out on the save data itself; when the player cannot pay it stays open in
// the mode that offers the missing currency (5, 6 -> 1; 3, 4 -> 1 or 2; 1 -> 2), and mode 2
// opens the currency shop beside it. Amounts are gold and diamonds. Owned by the parent it is
// added to; while a box exists, and for 0.1 s after the last one goes,
// UserData::isMessageBoxOpen is set.
#pragma once

#include <string>

#include "core/ui/BaseLayer.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace eng {
class Event;
class Ref;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

class MessageBoxUI : public BaseLayer {
public:
    static constexpr int kGoldPerDiamond = 400;
    static constexpr int kShopZOrder = 10;
    // How long UserData::isMessageBoxOpen outlives the last box, seconds.
    static constexpr float kOpenFlagHold = 0.1f;
    static constexpr const char* kSceneFile = "res/scene/GameGeneralPop.csb";
    enum Tag { kTagCancel = 10, kTagDefine = 11, kTagBack = 12 };

    // The box in `mode` (1..10) for the caller's figures; `text` names the level or role of
    // mode 8. Null when the set-up fails.
    static MessageBoxUI* create(int mode, int gold, int diamonds, bool levelFlag, bool roleFlag,
                                std::string text);
    // Diamonds that buy `gold` at 400 gold a diamond, rounded up (400 -> 1, 401 -> 2).
    static int diamondsForGold(int gold);

    ~MessageBoxUI() override;
    bool init() override;
    void initMessageBoxUI();
    // The texts and buttons of the current mode; runs again whenever the mode moves.
    void setText();
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The OK of the current mode.
    void deductionUserMoney();
    // The Back key acts as "b_back"; other keys are ignored. True when it acted.
    virtual bool onBackKeyReleased();

    int getMode() const { return mode; }
    int getGoldAmount() const { return goldAmount; }
    int getDiamondAmount() const { return diamondAmount; }

protected:
    friend class eng::Creator;
    MessageBoxUI(int mode, int gold, int diamonds, bool levelFlag, bool roleFlag, std::string text);

private:
    void pressBack();
    void pressCancel();
    void moveTo(int newMode);
    void goToLottery();
    void close();
    // The level (modes 3 and 5) or role (4 and 6) on offer; -1 without its collection row.
    int offeredTarget() const;
    void unlockTarget(int id) const;

    int mode;
    int goldAmount;
    int diamondAmount;
    bool levelFlag;
    bool roleFlag;
    std::string text;
    bool levelTarget = false;  // modes 3 and 5 offer a level; 4 and 6 a role
    bool clickable = true;     // cancel and close act once
    bool counted = false;      // among the open boxes, from init to destruction
    eng::Size visibleSize;
    // Children of the box's scene tree; null when the file lacks them.
    eng::ui::Text* titleText = nullptr;
    eng::ui::Text* describeText = nullptr;
    eng::ui::Button* cancelButton = nullptr;
    eng::ui::Button* defineButton = nullptr;
    eng::ui::Button* defineCenterButton = nullptr;
    eng::ui::Button* backButton = nullptr;
};
