// The revive offer: its widgets and tint, the countdown, the video cool-down, the four buttons
// and the one answer to the play layer.
#include "dialogs/GameResurrection.h"

#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "dialogs/MessageBoxUI.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Two separate keys, so that stopCountdown() can end the countdown while the video's cool-down
// label keeps ticking.
constexpr const char* kCountdownKey = "countDownUpdate";
constexpr const char* kVideoTimeKey = "updateTime";
constexpr float kTick = 1.0f;
constexpr int kBoxZ = 10;
constexpr int kGoldShortMode = 1;

}  // namespace

GameResurrection* GameResurrection::create(int n) { return eng::createAutoreleased<GameResurrection>(n); }

// Any number other than 1 or 2 gets the highest price, 0 included.
int GameResurrection::priceOf(int n) {
    if (n == 1) return 400;
    if (n == 2) return 800;
    return 1600;
}

// The elapsed time is cut to whole seconds before it is compared: 900.5 s counts as 900 and is
// still locked, 901 s is free. A negative time counts as free, or a clock set back could lock the
// video for far longer than the cool-down.
bool GameResurrection::isVideoFree(double lastVideo, int64_t now) {
    const double elapsed = static_cast<double>(now) - lastVideo;
    return lastVideo == 0 || elapsed < 0 || static_cast<int64_t>(elapsed) > kVideoCoolDown;
}

// After 10 s it gives 890. A stored time in the future gives 0 as well, in agreement with
// isVideoFree().
int GameResurrection::videoSecondsLeft(double lastVideo, int64_t now) {
    const int64_t elapsed = static_cast<int64_t>(static_cast<double>(now) - lastVideo);
    return elapsed >= 0 && elapsed < kVideoCoolDown ? static_cast<int>(kVideoCoolDown - elapsed) : 0;
}

// The observers capture this, so none may outlive the dialog. answer() removes them too; this
// covers a dialog destroyed without having answered.
GameResurrection::~GameResurrection() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// The offer number and the gold shown are set before the widgets load, because the layout, the
// price and the gold label are made from them.
bool GameResurrection::init(int n) {
    if (!eng::Layer::init()) return false;
    offer = n;
    shownGold = UserData::getInstance()->getUserGoldNumber();
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 125), visibleSize.width, visibleSize.height));
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref*) { refreshMoney(); }, kNotificationUpdateMoney);
    centre->addObserver(this, [this](eng::Ref*) { doVideoCompleted(); }, kNotificationVideoCompleted);
    loadGameResurrectionUI();
    schedule([this](float dt) { countDownUpdate(dt); }, kTick, kCountdownKey);
    schedule([this](float dt) { updateTime(dt); }, kTick, kVideoTimeKey);
    // The timer first fires after a full second; this call sets the video label and button at
    // once.
    updateTime(0);
    return true;
}

// Null when the scene file did not load or has no such widget, so callers check the result.
eng::Node* GameResurrection::child(const std::string& name) const {
    return sceneNode ? GameHelper::findWidget<eng::Node>(sceneNode, name, kSceneFile) : nullptr;
}

void GameResurrection::loadGameResurrectionUI() {
    sceneNode = GameHelper::createCsbNode(kSceneFile, "in", false);
    // Worked out before the load check, so getPrice() is right even without the widgets.
    price = priceOf(offer);
    if (!sceneNode) {
        // Without the dialog's buttons only the countdown can answer.
        eng::log("GameResurrection: \"%s\" cannot be loaded; the offer runs out unanswered", kSceneFile);
        return;
    }
    addChild(sceneNode);
    if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(child("Panel_1"));
    // Both gold buttons carry the same tag and so lead to tapGold(); which of them shows depends
    // on the offer.
    const std::pair<const char*, int> buttons[] = {
        {"b_gold", kTagGold}, {"b_goldCenter", kTagGold}, {"b_close", kTagClose}, {"B_video", kTagVideo}};
    for (const auto& [name, tag] : buttons) {
        auto* button = dynamic_cast<eng::ui::Button*>(child(name));
        if (!button) continue;
        button->setTag(tag);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
    }
    videoButton = dynamic_cast<eng::ui::Button*>(child("B_video"));
    // Only the first offer has the video. From the second on, the video and the left gold button
    // are hidden, and the centred button, coin and price label take over.
    const bool withVideo = offer < 2;
    if (!withVideo) {
        for (const char* name : {"B_video", "b_gold"}) {
            if (eng::Node* node = child(name)) node->setVisible(false);
        }
        if (eng::Node* centred = child("b_goldCenter")) centred->setVisible(true);
    }
    eng::Node* coin = child(withVideo ? "shop_item_coin" : "shop_item_coin_center");
    priceLabel = dynamic_cast<eng::ui::Text*>(child(withVideo ? "t_gold" : "t_gold_center"));
    if (priceLabel) priceLabel->setString(formatString("%d", price));
    videoLabel = dynamic_cast<eng::ui::Text*>(child("t_video"));
    if (videoLabel) videoLabel->setFontSize(20);
    goldLabel = dynamic_cast<eng::ui::Text*>(child("T_diamond"));
    if (goldLabel) goldLabel->setString(formatString("%d", shownGold));
    countdownSprite = dynamic_cast<eng::Sprite*>(child("resurrection_countdown"));
    if (eng::Node* reference = child("gift_bcg_dead")) {
        eng::Image colours;  // read for these few looks, not kept
        if (colours.initWithImageFile(kColourImage)) {
            for (eng::Node* node : {coin, static_cast<eng::Node*>(priceLabel), child("advertisement"),
                                    static_cast<eng::Node*>(videoLabel)}) {
                GameHelper::setNodeRGB(reference, node, &colours);
            }
        } else {
            eng::log("GameResurrection: \"%s\" cannot be read; the labels keep their colours", kColourImage);
        }
    }
    if (auto* text = dynamic_cast<eng::ui::Text*>(child("MsgText"))) text->setString(TextMgr::VALUE("TID_RESURGENCE_TIPS"));
}

// Starting at 5, ticks one to four show the pictures 4, 3, 2 and 1; the fifth finds 1 and answers
// with game over. The offer thus lasts five ticks.
void GameResurrection::countDownUpdate(float) {
    if (answered) return;
    const int before = countdown;
    countdown -= 1;
    if (before > 1) {
        if (countdownSprite) countdownSprite->setSpriteFrame(formatString("resurrection_countdown_%d.png", countdown));
        return;
    }
    answer(kEventGameOver);
}

// Runs every second so that the button unlocks by itself while the dialog is open.
void GameResurrection::updateTime(float) {
    if (answered) return;
    const double last = UserData::getInstance()->getResurgenceTime();
    const int64_t now = eng::Clock::seconds();
    if (isVideoFree(last, now)) {
        if (videoLabel) videoLabel->setString(TextMgr::VALUE("TID_RESURGENCE_FERR_BT"));
        if (videoButton) videoButton->setTouchEnabled(true);
        return;
    }
    const int left = videoSecondsLeft(last, now);
    // 890 s left reads "14:50". At exactly 900 s elapsed the label reads "00:00" with the button
    // still locked, until the next second frees it.
    if (videoLabel) videoLabel->setString(formatString("%02d:%02d", left / 60, left % 60));
    if (videoButton) videoButton->setTouchEnabled(false);
}

void GameResurrection::stopCountdown() { unschedule(kCountdownKey); }

// Acts only on a finished touch, and not while the video lock is on or after the answer has been
// given.
void GameResurrection::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || !clickable || answered) return;
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    GameHelper::playButtonEffect();
    switch (button->getTag()) {
        case kTagClose: answer(kEventGameOver); break;
        case kTagVideo: tapVideo(); break;
        case kTagGold: tapGold(); break;
        default: break;
    }
}

// A tap only starts the video; the revive itself comes later, through doVideoCompleted().
void GameResurrection::tapVideo() {
    if (GameHelper::isSetSystemTime(kVideoCoolDown, "RESURRECTION_TIME")) {
        GameHelper::showMessage(this, TextMgr::VALUE("TID_SETSYSTEMTIME_TITLE"), TextMgr::VALUE("TID_SETSYSTEMTIME_TIPS"));
        return;
    }
    setTouch(clickable, false, true, kVideoTouchLock);
    // The countdown must not end the run while the video plays. It is not scheduled again, so from
    // here the offer waits for the video or another button.
    stopCountdown();
    // The cool-down counts from a video that started, whether or not it is watched to the end. If
    // none starts, the stored time stays as it was and the player gets a tip.
    if (AdsMgr::getInstance()->showVideo()) {
        // Whole seconds, so that the cool-down reads 15:00 at once and never as a later time.
        UserData::getInstance()->setResurgenceTime(static_cast<double>(eng::Clock::seconds()));
        updateTime(0);
    } else {
        GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), 30, this, false);
    }
}

void GameResurrection::tapGold() {
    stopCountdown();
    UserData* data = UserData::getInstance();
    if (data->getUserGoldNumber() < price) {
        // Diamonds are rounded up to whole ones, so the gold the box offers can exceed the price.
        // If one diamond bought 300 gold, a price of 400 would ask for 2 diamonds and offer 600
        // gold.
        const int diamonds = MessageBoxUI::diamondsForGold(price);
        // Without the box the offer stays open, its buttons live; the countdown stays stopped.
        addMade(this, MessageBoxUI::create(kGoldShortMode, diamonds * MessageBoxUI::kGoldPerDiamond, diamonds, false,
                                           false, ""),
                kBoxZ, -1, "GameResurrection", {});
        return;
    }
    // Paid before the answer, because answer() runs the play layer's handler at once and then
    // removes the dialog.
    data->setUserGoldNumber(data->getUserGoldNumber() - price);
    answer(kEventResurgence);
}

// The notification does not say who started the video. With the currency shop open over the offer
// it may be the shop's, so then the buttons are freed but no revive follows.
void GameResurrection::doVideoCompleted() {
    if (answered) return;
    clickable = true;
    if (isGoBuyGold) return;
    answer(kEventResurgence);
}

// A notification without a change in the balance starts no animation. shownGold moves to the new
// value at once, so the next change counts on from there.
void GameResurrection::refreshMoney() {
    const int gold = UserData::getInstance()->getUserGoldNumber();
    if (gold == shownGold) return;
    const int old = shownGold;
    shownGold = gold;
    if (goldLabel) GameHelper::upNumbersTextAction(goldLabel, old, gold, true, true, 10, 1.0f);
}

// The single way out for the countdown, the buttons and the video. The flag goes up before the
// event is sent, so a call back into this method during the handler does nothing.
void GameResurrection::answer(const char* event) {
    if (answered) return;
    answered = true;
    unschedule(kCountdownKey);
    unschedule(kVideoTimeKey);
    // Done before the dispatch: a money or video notification posted by the handler must not reach
    // a dialog that is leaving.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // The play layer's handler runs now; the dialog stays alive until it has returned.
    retain();
    getEventDispatcher()->dispatchCustomEvent(event, nullptr);
    removeFromParent();
    release();
}
