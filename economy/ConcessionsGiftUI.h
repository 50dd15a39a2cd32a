// The daily discount pack: today's stored bundle (ConcessionsInfo) priced in diamonds at its
// discount label, a countdown to local midnight, and one sale a day. The main menu adds it at
// z 100; the close button, the Back key and a purchase remove it at once and post nothing.
// Prices are diamonds, amounts gold; owned by the menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

class ConcessionsGiftUI : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "ConcessionsGiftUI.csb";
    static constexpr const char* kFont = "res/fonts/font3.ttf";
    enum Tag { kTagBuy = 10, kTagClose = 11 };

    // One good of the bundle: a role, a level or an amount of gold (`value` is its id or amount).
    struct ShopInfo {
        bool isRole = false;
        bool isLevel = false;
        bool isGold = false;
        int value = 0;
    };

    static ConcessionsGiftUI* create();
    // The diamonds paid for goods worth `value` under the label ("6.5": 65 %), in single
    // precision and truncated as the game always priced it; 0 for an empty or unreadable label.
    static int priceOf(int value, const std::string& label);
    // The saving the label gives: outside Chinese the percentage off ("6.5" -> "35%"), in
    // Chinese the label itself; the caller adds the text after it.
    static std::string savingText(const std::string& label, bool chinese);
    // "hh:mm:ss" of the seconds left; "00:00:00" once midnight has passed.
    static std::string countdownText(int64_t seconds);
    // NeedDiamod of the first channel-7 catalogue row that gives `gold`; 0 without one.
    static int getGoldByDiamonds(int gold);

    bool init() override;
    void onExit() override;
    void initConcessionsGiftUI();
    void initConcessionsInfo();
    void updateTime(float dt);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // Removes the dialog; posts nothing.
    void close();

    int getPrice() const { return price; }
    int64_t getSecondsLeft() const { return secondsLeft; }
    const std::vector<ShopInfo>& getGoods() const { return goods; }

protected:
    friend class eng::Creator;
    ConcessionsGiftUI() = default;

private:
    void buy();
    // The buy button shows the bought state and takes no touch.
    void showBought();
    eng::Node* child(const std::string& name) const;

    eng::ui::Text* timeText = nullptr;  // "t_time"; non-owning, inside the scene tree
    eng::Node* itemPanel = nullptr;     // "vipBg"
    eng::Node* sceneNode = nullptr;     // non-owning: a child of this layer
    int nextSlot = 1;
    int price = 0;
    int64_t secondsLeft = 0;
    std::vector<ShopInfo> goods;
};
