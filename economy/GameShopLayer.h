// The currency shop: the channel-7 catalogue's gold packs for diamonds and the "Video" row's
// gold for a rewarded video (once every 600 s), tinted from its background ten times a second.
// Opened at z 10 over the menus, role selection and the diamonds-short box; its close posts
// "backMenu", clears the buy-gold mark of a revive offer or lottery beneath it and removes it,
// once. Amounts are gold and diamonds, times seconds since the epoch (eng::Clock). Owned by
// the parent it is added to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tables/PurchaseMgr.h"
#include "core/ui/BaseLayer.h"
#include "engine/ui/Widget.h"

namespace eng {
class ActionTimeline;
class Node;
class Ref;
class RenderTexture;
namespace ui {
class ScrollView;
class Text;
}  // namespace ui
}  // namespace eng

class GameShopLayer : public BaseLayer {
public:
    static constexpr const char* kSceneFile = "res/scene/GameShop.csb";
    static constexpr const char* kRowFile = "res/scene/item_buycoins.csb";
    static constexpr const char* kVideoTimeKey = "SHOPLAYER_LAST_PLAYVIDEO_TIME";
    static constexpr int kVideoCoolDown = 600;
    static constexpr float kCloseDelay = 0.6666667f;
    enum ShopBtnType { kGold = 2, kVideo = 3 };
    enum Tag { kTagGoldTab = 11, kTagVideoTab = 12 };

    // The argument changes nothing: the shop always opens on the gold list (which holds the
    // video row too). Null when the set-up fails; the caller adds it.
    static GameShopLayer* create(bool goldTab);
    // "gold" for 2, "video" for 3, else "".
    static std::string getShopTypeStr(int type);
    // Whether a shop video may start at `now`: 600 s or more after the stored start, or a
    // stored start later than now (a clock set back never locks it).
    static bool isVideoFreeAt(double stored, int64_t now);
    // The countdown's seconds, 600 at the start down to 1.
    static int videoSecondsLeft(double stored, int64_t now);

    ~GameShopLayer() override;
    using eng::Layer::init;
    bool init(bool goldTab);

    void initRenderTex();
    void initUI();
    void initProducts();
    void updateScrollView(ShopBtnType kind, float x);
    void buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void refreshTexts(eng::Ref* sender);
    void refreshUIsColor(float dt);
    void refreshVideoTimeText(float dt);
    void doDiamondGetGold(PurchaseMgr::Product* product);
    void doPlayVideo();
    void doVideoCompleted(eng::Ref* sender);
    bool isCanPlayVideoTime() const;
    // Its back button, and the Back key: "out", then 0.6666667 s later "backMenu", the parent's
    // buy-gold mark cleared and the shop removed. Acts once.
    void close();

    bool isGoldTab() const { return shownKind == kGold; }
    const std::vector<eng::Node*>& getRows() const { return rows; }
    eng::Node* getVideoRow() const { return videoRow; }
    bool getIsTouch() const { return isTouch; }

protected:
    friend class eng::Creator;
    GameShopLayer() = default;

private:
    void fillRow(eng::Node* row, PurchaseMgr::Product* product);
    void onBuy(PurchaseMgr::Product* product);
    void finishClose();
    eng::Node* child(const std::string& name) const;

    eng::RenderTexture* renderTexture = nullptr;  // retained until the destructor
    eng::ActionTimeline* timeline = nullptr;      // non-owning: runs on sceneNode
    TouchFlag isTouch{true};
    bool closing = false;
    eng::Node* sceneNode = nullptr;            // non-owning: a child of this layer
    eng::ui::ScrollView* scrollView = nullptr;  // non-owning, inside sceneNode
    std::vector<eng::Node*> rows;              // retained until the list is rebuilt
    int shownDiamonds = 0;
    int shownGold = 0;
    eng::ui::Text* goldTab = nullptr;
    eng::ui::Text* videoTab = nullptr;
    eng::Node* videoRow = nullptr;  // non-owning: one of `rows`
    eng::Node* underline = nullptr;
    ShopBtnType shownKind = kGold;
};
