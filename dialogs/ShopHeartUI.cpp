/*
 * A heart shop with two rows, one paid by watching a video and one by gold. init loads the scene,
 * fills the rows from the product catalogue and starts timed refreshes that keep the cool-down and
 * the heart count current. Button presses all pass through touched, which drops them while
 * canTouch is false and otherwise picks the action by the button's tag. A video is paid out
 * separately, when its completion notification arrives, whereas gold is taken and the hearts
 * filled at once. Closing plays an animation, tells the menu and then removes the layer.
 */
#include "dialogs/ShopHeartUI.h"

#include <cmath>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/ChannelMgr.h"
#include "core/tables/PurchaseMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "dialogs/MessageBoxUI.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

// Hearts never run short here (UserData::getHeart is always the maximum).
constexpr bool kHeartsUnlimited = true;

constexpr const char* kVideoRow = "VideoGetNode";
constexpr const char* kGoldRow = "DiamondGetNode";
constexpr const char* kVideoProduct = "HpByVideo";
constexpr const char* kGoldProduct = "HpByGold";

PurchaseMgr::Product* product(const char* name) { return PurchaseMgr::getInstance()->getProduct(name); }

void tip(const char* textId) { GameHelper::addTipUI(TextMgr::VALUE(textId), ShopHeartUI::kTipFontSize, nullptr, false); }

}  // namespace

ShopHeartUI* ShopHeartUI::create() { return eng::create<ShopHeartUI>(); }

// Whole seconds until the next video, 0 when one may be shown. A clock set back before the stored
// time gives a negative elapsed time and so no wait. Without a stored time, elapsed is the entire
// clock value.
int ShopHeartUI::videoWaitSeconds() {
    const double last = eng::UserDefault::getInstance()->getDoubleForKey(kLastVideoKey, 0);
    const int64_t now = eng::Clock::seconds();
    // The stored time may carry a fraction while `now` is whole. Without the floor, 1000 - 1000.7
    // = -0.7 would count as a clock set back and end the wait at once; floored, elapsed is 0.
    const double elapsed = static_cast<double>(now) - std::floor(last);
    if (elapsed < 0 || elapsed >= kVideoCoolDown) return 0;
    // Cannot truncate to 0 during a whole-second cool-down: one second before its end, a stored
    // 1000.7 leaves 1.7, which becomes 1. Callers can therefore take 0 to mean that the wait is
    // over.
    return static_cast<int>(last + kVideoCoolDown - static_cast<double>(now));
}

ShopHeartUI::~ShopHeartUI() {
    // The observer added in init captures `this`, so it has to go before the object does.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (timeline) timeline->release();
}

bool ShopHeartUI::init() {
    if (!eng::Layer::init()) return false;
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (sceneNode) {
        addChild(sceneNode);
        timeline = GameHelper::createActionTimeline(kSceneFile, "", false);
        if (timeline) {
            // Held by the layer itself because doBack plays "Out" on it long after "In" has ended;
            // the destructor gives this reference back.
            timeline->retain();
            sceneNode->runAction(timeline);
            timeline->gotoFrameAndPause(0);
            timeline->play("In", false);
        }
        if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(GameHelper::getChild(sceneNode, "Panel_1"));
    }
    setSprites();
    setText();
    setBTs();
    // Only a channel with videos needs the countdown. Elsewhere the video row is hidden and the
    // gold row moves into its place, so that no gap is left.
    if (ChannelMgr::getInstance()->isVideoChannel()) {
        schedule([this](float dt) { refreshVideoBTText(dt); }, 0.1f, "refreshVideoBTText");
    } else if (eng::Node* video = row(kVideoRow)) {
        video->setVisible(false);
        if (eng::Node* gold = row(kGoldRow)) gold->setPosition(video->getPosition());
    }
    // Called once by hand so that the texts are right at once, not only after the first 0.2 s
    // interval.
    refreshHeart(0);
    schedule([this](float dt) { refreshHeart(dt); }, 0.2f, "refreshHeart");
    listenForBackKey([this] {
        // A press during a lock or the close is stopped here: the screen beneath must not act.
        if (!canTouch) return true;
        doBack();
        return true;
    });
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* sender) { doVideoCompleted(sender); }, kNotificationVideoCompleted);
    return true;
}

eng::Node* ShopHeartUI::row(const char* rowName) const {
    return sceneNode ? GameHelper::getChild(sceneNode, rowName) : nullptr;
}

// Colours a node to suit the picture of "BgImageView". The alpha is set apart from the colour
// because Color3B has none. Without the node or the background the colours stay as they are.
void ShopHeartUI::tintByBackground(eng::Node* node) {
    auto* background = sceneNode ? dynamic_cast<eng::ui::ImageView*>(GameHelper::getChild(sceneNode, "BgImageView"))
                                 : nullptr;
    if (!node || !background) return;
    const eng::Color4B colour = getUIColorByTarget(node, background, background->getFileName());
    node->setColor(eng::Color3B(colour.r, colour.g, colour.b));
    node->setOpacity(colour.a);
}

void ShopHeartUI::setSprites() {
    const std::pair<const char*, const char*> rows[] = {{kVideoRow, kVideoProduct}, {kGoldRow, kGoldProduct}};
    for (const auto& [rowName, productName] : rows) {
        eng::Node* node = row(rowName);
        if (!node) continue;
        PurchaseMgr::Product* item = product(productName);
        if (!item) {
            // Without its product a row would sell nothing at an unknown price.
            eng::log("ShopHeartUI: the catalogue has no \"%s\"; its row is hidden", productName);
            node->setVisible(false);
            continue;
        }
        if (eng::Node* discount = GameHelper::getChild(node, "DiscountSprite")) discount->setVisible(item->Discount > 0);
        if (auto* reward = dynamic_cast<eng::Sprite*>(GameHelper::getChild(node, "RewardSprite"))) {
            // A frame that is not in the cache leaves the picture from the scene file in place.
            if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(item->RewardRes)) {
                reward->setSpriteFrame(frame);
            }
        }
        auto* art = dynamic_cast<eng::Sprite*>(GameHelper::getChild(node, "BtSprite"));
        if (!art) continue;
        // This compares pointers, not text. It works because the table above is filled with the
        // same kVideoRow constant; a name coming from elsewhere would need a string comparison.
        const char* frameName = rowName == kVideoRow ? "buy_button_free.png" : "buy_button_gold.png";
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
            art->setSpriteFrame(frame);
        }
        tintByBackground(art);
    }
}

void ShopHeartUI::setText() {
    if (eng::Node* video = row(kVideoRow)) {
        if (PurchaseMgr::Product* item = product(kVideoProduct)) {
            // The video row shows its amount as a number, so a RealVal of 5 reads "X5". The gold
            // row below shows a catalogue text instead, as it fills the hearts up whatever their
            // number.
            if (auto* amount = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(video, "RealValText"))) {
                amount->setString(formatString("X%d", item->RealVal));
            }
        }
        if (auto* price = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(video, "PriceText"))) {
            price->setString(TextMgr::VALUE("TID_SHOP_VIDEO_BT_MSG"));
            tintByBackground(price);
        }
        if (eng::Node* title = GameHelper::getChild(video, "T_title")) title->setVisible(false);
    }
    if (eng::Node* gold = row(kGoldRow)) {
        PurchaseMgr::Product* item = product(kGoldProduct);
        if (auto* amount = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(gold, "RealValText")); amount && item) {
            amount->setString(TextMgr::VALUE(item->PriceTID));
            amount->setFontSize(28);
            amount->setFontName("res/fonts/tswd.ttf");
        }
        if (auto* price = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(gold, "PriceText"))) {
            if (item) price->setString(formatString("%d", item->NeedGold));
            if (eng::Node* parent = price->getParent()) {
                // X counts from the parent's left edge, so a parent 200 wide puts the price at
                // 100.
                price->setPositionX(parent->getContentSize().width * 0.5f);
            }
            tintByBackground(price);
        }
        if (eng::Node* title = GameHelper::getChild(gold, "T_title")) title->setVisible(false);
    }
    if (auto* time = dynamic_cast<eng::ui::Text*>(sceneNode ? GameHelper::getChild(sceneNode, "TimeText") : nullptr)) {
        time->setFontName("res/fonts/font3.ttf");
    }
}

void ShopHeartUI::setBTs() {
    // One handler serves all the buttons, and the tag set here is how touched tells them apart; a
    // button without one of these tags would only dim and brighten.
    const std::pair<const char*, int> buttons[] = {{kVideoRow, kTagVideo}, {kGoldRow, kTagGold}};
    for (const auto& [rowName, tag] : buttons) {
        eng::Node* node = row(rowName);
        auto* button = node ? dynamic_cast<eng::ui::Button*>(GameHelper::getChild(node, "BuyBT")) : nullptr;
        if (!button) continue;
        button->setTag(tag);
        button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { touched(sender, type); });
    }
    if (auto* back = sceneNode ? GameHelper::findWidget<eng::ui::Button>(sceneNode, "BackBT", kSceneFile) : nullptr) {
        back->setTag(kTagBack);
        back->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { touched(sender, type); });
    }
    if (eng::Node* video = row(kVideoRow)) {
        if (eng::Node* title = GameHelper::getChild(video, "T_title")) title->setVisible(false);
    }
}

void ShopHeartUI::refreshVideoBTText(float) {
    eng::Node* video = row(kVideoRow);
    if (!video) return;
    const int wait = videoWaitSeconds();
    if (auto* button = dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(video, "BuyBT"))) {
        // The button is shut off for the whole wait and comes back on the first refresh that finds
        // it over; doPlayVideo checks the wait again for itself.
        button->setTouchEnabled(wait == 0);
    }
    if (eng::Node* mark = GameHelper::getChild(sceneNode, "RedSprite")) mark->setVisible(wait == 0);
    if (auto* price = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(video, "PriceText"))) {
        // A wait of 125 s reads "02:05"; at 0 the ordinary caption returns.
        price->setString(wait > 0 ? formatString("%02d:%02d", wait / 60, wait % 60)
                                  : TextMgr::VALUE("TID_SHOP_VIDEO_BT_MSG"));
    }
}

void ShopHeartUI::refreshHeart(float) {
    UserData* data = UserData::getInstance();
    std::string title = TextMgr::VALUE("TID_SHOP_HEART_TITLE_MSG");
    if (kHeartsUnlimited) title = TextMgr::VALUE("TID_SHOP_HEART_GET_UNIMIT_MSG");
    else if (data->isFullHeart()) title = TextMgr::VALUE("TID_SHOP_HEART_FULL_MSG");
    if (!sceneNode) return;
    if (auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(sceneNode, "TitileText"))) label->setString(title);
    // Brings the hearts up to date before the remaining time and the count are read, so both show
    // the result of the same refresh.
    data->restoreHeart();
    const double left = data->heartRestoredLeftTime();
    if (auto* time = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(sceneNode, "TimeText"))) {
        const int whole = static_cast<int>(left);
        // The minutes come from a division cut to a whole number and the seconds from the
        // remainder: 125.6 s left gives 2 and 125 % 60 = 5, hence "02:05".
        time->setString(formatString("%02d:%02d", static_cast<int>(left / 60), whole % 60));
        // The countdown would show only for hearts that are both limited and not full; with
        // kHeartsUnlimited set it stays hidden.
        time->setVisible(!data->isFullHeart() && !kHeartsUnlimited);
    }
    if (auto* count = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(sceneNode, "HertNumsText"))) {
        count->setString(formatString("%d / %d", data->getHeart(), data->getMaxHeart()));
    }
}

void ShopHeartUI::touched(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    if (type == eng::ui::Widget::TouchEventType::BEGAN) {
        button->setOpacity(100);
        return;
    }
    // A finger that moves keeps the button dimmed; the end or cancelling of the touch restores it.
    if (type == eng::ui::Widget::TouchEventType::MOVED) return;
    // Restored ahead of the canTouch test, so a button pressed as a lock began does not stay dim.
    // A cancelled touch is also brightened here but triggers nothing.
    button->setOpacity(255);
    if (!canTouch || type != eng::ui::Widget::TouchEventType::ENDED) return;
    switch (button->getTag()) {
        case kTagVideo: doPlayVideo(); break;
        case kTagGold: doDiamondGetGold(); break;
        case kTagBack: doBack(); break;
        default: break;
    }
}

bool ShopHeartUI::isCanPlayVideoTime() { return videoWaitSeconds() == 0; }

void ShopHeartUI::doPlayVideo() {
    if (!isCanPlayVideoTime() || !product(kVideoProduct)) return;
    // Asked before the ad is requested, so that a refusal leaves the sound running and the
    // cool-down untouched.
    if (GameHelper::isSetSystemTime(300, "LIFE_TIME")) {
        GameHelper::showMessage(this, TextMgr::VALUE("TID_SETSYSTEMTIME_TITLE"), TextMgr::VALUE("TID_SETSYSTEMTIME_TIPS"));
        return;
    }
    GameHelper::playButtonEffect();
    if (AdsMgr::getInstance()->showVideo()) {
        setTouch(canTouch, false, true, kVideoTouchLock);
        SoundMgr::getInstance()->pauseAll();
        // The cool-down starts when the video is shown, not when it completes. If none could be
        // shown the stored time stays as it was, and the player may try again at once.
        eng::UserDefault::getInstance()->setDoubleForKey(kLastVideoKey, eng::Clock::now());
    } else {
        tip("TID_PURCHASE_HEART_NOVIDEO_TIPS");
    }
}

void ShopHeartUI::doVideoCompleted(eng::Ref*) {
    // Undoes the pause from doPlayVideo, ahead of the checks, so that the sound also returns when
    // no reward follows.
    SoundMgr::getInstance()->resumeAll();
    UserData* data = UserData::getInstance();
    PurchaseMgr::Product* item = product(kVideoProduct);
    // Full hearts or a missing product end it here, with no hearts added, no tip and no winning
    // sound.
    if (data->isFullHeart() || !item) return;
    data->addHeart(item->RealVal);
    tip("TID_PURCHASE_HEART_VIDEO_TIPS");
    SoundMgr::getInstance()->playEffect("effect/winning.mp3", false);
}

void ShopHeartUI::doDiamondGetGold() {
    PurchaseMgr::Product* item = product(kGoldProduct);
    if (!item) return;
    GameHelper::playButtonEffect();
    UserData* data = UserData::getInstance();
    // Full hearts are turned away before the price is looked at, so no gold is spent on them.
    if (data->isFullHeart()) {
        SoundMgr::getInstance()->playEffect("effect/miss.mp3", false);
        setTouch(canTouch, false, true, kFullTouchLock);
        tip("TID_PURCHASE_HEART_FULL_TIPS");
        return;
    }
    SoundMgr::getInstance()->playEffect("effect/winning.mp3", false);
    const int price = item->NeedGold;
    const int gold = data->getUserGoldNumber();
    if (gold < price) {
        // The box is given the whole price, not the shortfall: with 300 gold and a price of 500 it
        // receives 500. Returning here leaves gold and hearts as they were. Exactly 500 gold
        // passes the test and buys, leaving 0.
        addMade(this, MessageBoxUI::create(1, price, 0, false, false, ""), kMessageBoxZOrder, -1, "ShopHeartUI", {});
        return;
    }
    GameHelper::playButtonEffect();
    data->setUserGoldNumber(gold - price);
    data->fullHeart();
}

void ShopHeartUI::doBack() {
    // Cleared first so that a second press, on a button or the Back key, cannot start another
    // close while the animation runs.
    canTouch = false;
    GameHelper::playButtonEffect();
    if (timeline) timeline->play("Out", false);
    // The layer stays for kCloseDelay so that "Out" can be seen. The notification goes out before
    // the removal because removing the layer may drop its last reference, after which `this` must
    // not be used.
    runAction(eng::Sequence::create(eng::DelayTime::create(kCloseDelay), eng::CallFunc::create([this] {
        eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
        removeFromParentAndCleanup(true);
    }), nullptr));
}
