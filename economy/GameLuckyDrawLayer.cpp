// The lottery machine: building the screen, its buttons and input gate, the prices, the video
// draw and its cool-down, and leaving. The reels and the result panel are in
// GameLuckyDrawLayerReels.cpp, the prize draw and the payments in GameLuckyDrawLayerPrizes.cpp.
#include "economy/GameLuckyDrawLayer.h"

#include <algorithm>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/AddMade.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/MessageBoxUI.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"
#include "social/TovaskGameEntrance.h"

namespace {

constexpr const char* kScreen = "GameLuckyDrawLayer";
// The key names the one-second schedule that keeps the video caption's countdown running.
constexpr const char* kUpdateTimeKey = "GameLuckyDrawLayer.updateTime";
constexpr const char* kColourImage = "res/bg/bg.png";
constexpr const char* kRaffleSheet = "res/common/raffle_sheet.plist";
constexpr const char* kEconomySheet = "res/common/economy_sheet.plist";
constexpr float kLeaveFade = 1.0f;
// Seconds the input gate stays closed after a tap on the video button.
constexpr float kVideoLock = 1.0f;
constexpr int kEntranceZ = 100;
// The first argument of MessageBoxUI::create in chargeDraw, one value for each currency that can
// run short.
constexpr int kGoldShortMode = 1;
constexpr int kDiamondsShortMode = 2;
constexpr uint8_t kPressedOpacity = 100;

using Touch = eng::ui::Widget::TouchEventType;

// One frame stands for its whole sheet: if it is already cached, the sheet is taken as loaded and
// the file is not read again.
void ensureSheet(const char* frame, const char* sheet) {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    if (!frames->hasSpriteFrame(frame)) frames->addSpriteFramesWithFile(sheet);
}

}  // namespace

GameLuckyDrawLayer* GameLuckyDrawLayer::create() { return eng::create<GameLuckyDrawLayer>(); }

// The revive offer's cool-down rule, with the same 900 s.
static_assert(GameLuckyDrawLayer::kVideoCoolDown == GameResurrection::kVideoCoolDown, "one video cool-down rule");

// The answer comes from the revive offer's code, so a change to the rule there changes both
// screens at once.
bool GameLuckyDrawLayer::isVideoAvailable(double lastVideo, int64_t now) {
    return GameResurrection::isVideoFree(lastVideo, now);
}

int GameLuckyDrawLayer::videoSecondsLeft(double lastVideo, int64_t now) {
    return GameResurrection::videoSecondsLeft(lastVideo, now);
}

// The observers hold a bare this, so they are removed before the layer goes. The releases pair
// with the retains in initUI and initTimeline; both timelines may be null when their files did not
// load.
GameLuckyDrawLayer::~GameLuckyDrawLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    for (eng::Node* segment : energySegments) segment->release();
    if (mainTimeline) mainTimeline->release();
    if (handleTimeline) handleTimeline->release();
}

bool GameLuckyDrawLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    UserData* data = UserData::getInstance();
    // The balances are read before initUI, which prints them. From then on these fields hold what
    // the captions show, and refreshMoney compares the save with them.
    shownGold = data->getUserGoldNumber();
    shownDiamonds = data->getUserDiamondNumber();
    if (UmengConfigMgr::getInstance()->isADEnabled()) {
        addMade(this, TovaskGameEntrance::create(eng::Vec2(0, 0)), kEntranceZ, -1, kScreen, nullptr);
    }
    // The prize and meter frames come with the texture preload; a lottery reached without it
    // reads them itself.
    ensureSheet("raffle_energy.png", kRaffleSheet);
    ensureSheet("energybar_red1.png", kEconomySheet);
    initUI();
    // The prize list is loaded before setButtonIsTouch below, because an empty list must leave the
    // draw buttons off.
    rewardsList = GameHelper::loadRewardsInfo();
    if (rewardsList.empty()) eng::log("%s: the prize list is empty; the reels keep their images and no draw starts", kScreen);
    initRewardSpriteFrame();
    // This enables the widgets alone. A tap still does nothing until the input gate,
    // isTouchEnable, is open, and the "inOver" event opens it.
    setButtonIsTouch(true);
    scheduleUpdate();
    schedule([this](float dt) { updateTime(dt); }, 1.0f, kUpdateTimeKey);
    // The first refresh is made by hand, otherwise the caption and the red dot would keep the
    // scene file's state until the first tick a second later.
    updateTime(0);
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref* sender) { doVideoCompleted(sender); }, kNotificationVideoCompleted);
    centre->addObserver(this, [this](eng::Ref* sender) { refreshMoney(sender); }, kNotificationUpdateMoney);
    listenForBackKey([this] {
        // The key goes through the same test and the same exit as the back button, so both are
        // refused during a draw or while a box is up.
        if (backAllowed()) leave();
        return true;
    });
    return true;
}

void GameLuckyDrawLayer::onExit() { BaseLayer::onExit(); }

// Gives null when the scene file did not load, so a caller has to test the result before using it.
eng::Node* GameLuckyDrawLayer::child(const std::string& name) const {
    return sceneNode ? GameHelper::findWidget<eng::Node>(sceneNode, name, kSceneFile) : nullptr;
}

eng::ui::Text* GameLuckyDrawLayer::text(const std::string& name) const {
    return sceneNode ? GameHelper::findWidget<eng::ui::Text>(sceneNode, name, kSceneFile) : nullptr;
}

// ---- Building ---------------------------------------------------------------------------------

void GameLuckyDrawLayer::initUI() {
    // A widget missing from the file is tolerated throughout: each pointer found below is tested
    // before use, and a missing one costs just its own part of the screen.
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) {
        eng::log("%s: \"%s\" cannot be loaded; the screen has no reels and leaves on the Back key", kScreen, kSceneFile);
        return;
    }
    // The size is set before doLayout, which arranges the children by it.
    sceneNode->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(sceneNode);
    initTimeline();

    rootNode = child("root");
    if (rootNode && __Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(rootNode);
    // The tag is what buttonCallBack switches on, so a button bound with the wrong tag would run
    // another button's action. A button that was not found is skipped.
    auto bind = [this](eng::ui::Button* button, int tag) {
        if (!button) return;
        button->setTag(tag);
        button->addTouchEventListener([this](eng::Ref* sender, Touch type) { buttonCallBack(sender, type); });
    };
    goldButton = GameHelper::findWidget<eng::ui::Button>(sceneNode, "b_gold", kSceneFile);
    diamondButton = GameHelper::findWidget<eng::ui::Button>(sceneNode, "B_zuanshi", kSceneFile);
    videoButton = GameHelper::findWidget<eng::ui::Button>(sceneNode, "B_video", kSceneFile);
    bind(goldButton, kTagGold);
    bind(diamondButton, kTagDiamond);
    bind(videoButton, kTagVideo);
    videoText = text("t_video");
    eng::ui::Text* goldPrice = text("t_gold");
    eng::ui::Text* diamondPrice = text("t_zuanshi");
    // The captions use the row of the player's current price type, the same lookup that chargeDraw
    // makes when it takes the money. Without a row they are blanked, so that no price from the
    // scene file is shown.
    if (RafflePriceInfoMsg::RaffleInfo* row = priceRow()) {
        if (goldPrice) goldPrice->setString(formatString("%d", row->Expend_gold));
        if (diamondPrice) diamondPrice->setString(formatString("%d", row->Expend_Dia));
    } else {
        if (goldPrice) goldPrice->setString("");
        if (diamondPrice) diamondPrice->setString("");
    }
    coinText = text("T_coin");
    diamondText = text("T_diamond");
    if (coinText) coinText->setString(formatString("%d", shownGold));
    if (diamondText) diamondText->setString(formatString("%d", shownDiamonds));

    if (eng::Node* background = child("gift_bcg")) {
        // The larger ratio is used so that the picture covers the screen on both axes. For a
        // visible size of 960 x 640 the ratios are about 0.85 and 1, so the scale is 1 and the
        // sides overflow instead of leaving a gap.
        background->setScale(std::max(visibleSize.width / 1136, visibleSize.height / 640));
        eng::Image colours;  // read for these few looks, not kept
        if (colours.initWithImageFile(kColourImage)) {
            for (const char* name : {"t_video", "shop_item_diamond", "t_zuanshi", "advertisement", "shop_item_coin", "t_gold"}) {
                if (eng::Node* node = child(name)) GameHelper::setNodeRGB(background, node, &colours);
            }
        } else {
            eng::log("%s: \"%s\" cannot be read; the captions keep their colours", kScreen, kColourImage);
        }
    }

    redDot = child("s_redDot");
    // Hidden until the first updateTime, which shows it if a video is available.
    if (redDot) redDot->setVisible(false);
    machineNode = child("gift_machine");
    const int energy = UserData::getInstance()->getRaffleEnergyNumber();
    for (int i = 1; i <= 5; ++i) {
        eng::Node* segment = machineNode ? GameHelper::findWidget<eng::Node>(machineNode, formatString("s_energy_%d", i), kSceneFile) : nullptr;
        if (!segment) continue;
        // Segment i is lit when the meter has reached it: with an energy of 3, segments 1 to 3
        // show and 4 and 5 are hidden.
        segment->setVisible(i - 1 < energy);
        // Held by this layer as well as by the scene; the destructor gives the reference back.
        segment->retain();
        energySegments.push_back(segment);
    }
    setEnergyImage();

    backFrameNode = child("b_back_frame");
    backNode = child("b_back");
    // The button sits inside the frame node. The frame and b_back are kept separately because
    // leave() runs a press animation on each.
    if (backFrameNode) bind(GameHelper::findWidget<eng::ui::Button>(backFrameNode, "button", kSceneFile), kTagBack);

    rewardsPanel = GameHelper::findWidget<eng::ui::Widget>(sceneNode, "rewardsBg", kSceneFile);
    if (rewardsPanel) {
        rewardsPanel->setContentSize(__Platform::isiPhoneX()
                                         ? eng::Size(visibleSize.width / 0.7f, visibleSize.height / 0.7f)
                                         : visibleSize);
        // The panel's own opacity is not passed on to its children, so fading the backdrop leaves
        // the contents as they are.
        rewardsPanel->setCascadeOpacityEnabled(false);
        // The panel starts deaf to touches, so its listener gets nothing, and the panel does not
        // take taps meant for the buttons, until touch is enabled on it.
        rewardsPanel->setTouchEnabled(false);
        rewardsPanel->addTouchEventListener(
            [this](eng::Ref* sender, Touch type) { rewardsBgTouchCallBack(sender, type); });
    }

    eng::Node* clipRoot = machineNode ? GameHelper::findWidget<eng::Node>(machineNode, "clipRoot", kSceneFile) : nullptr;
    const std::pair<const char*, std::vector<eng::ui::ImageView*>*> windows[] = {
        {"rootLeft", &leftCells}, {"rootCenter", &centreCells}, {"rootRight", &rightCells}};
    // Stays true only if the clip node, all three windows and at least one cell in each are found,
    // and the window is high enough. A single missing cell does not fail the check as long as its
    // window has another.
    bool whole = clipRoot != nullptr;
    for (const auto& [name, cells] : windows) {
        eng::Node* window = clipRoot ? GameHelper::findWidget<eng::Node>(clipRoot, name, kSceneFile) : nullptr;
        if (!window) {
            whole = false;
            continue;
        }
        // The left window's size stands for the reel window; the sizes of the other two are not
        // read.
        if (cells == &leftCells) reelWindowSize = window->getContentSize();
        for (int n = 2; n <= 5; ++n) {
            auto* cell = GameHelper::findWidget<eng::ui::ImageView>(window, formatString("gift_machine_price_%d", n), kSceneFile);
            if (!cell) continue;
            // Cells of the left reel alone carry their number from the scene file, 2 to 5, as a
            // tag.
            if (cells == &leftCells) cell->setTag(n);
            cells->push_back(cell);
        }
        whole = whole && !cells->empty();
    }
    if (reelWindowSize.height < 2) {
        // A cell would wrap on every step and never take one: the reels would never stop.
        eng::log("%s: the reel window is %.1f px high (2 at least); the reels stand still and no draw starts",
                 kScreen, reelWindowSize.height);
        whole = false;
    }
    reelsUsable = whole;
    if (!reelsUsable) eng::log("%s: the machine's reels are incomplete; no draw starts", kScreen);

    addChild(sceneNode);
    // The sound loops, so its id is kept: doVideoCompleted resumes it by that id after a video,
    // and leaveTo stops it.
    bgSoundId = SoundMgr::getInstance()->playEffect("effect/lotteryBg.mp3", true);
}

void GameLuckyDrawLayer::initTimeline() {
    mainTimeline = GameHelper::createActionTimeline(kSceneFile, "in", false);
    if (mainTimeline) {
        // Retained because the layer keeps using the timeline by pointer after this call; the
        // destructor releases it.
        mainTimeline->retain();
        sceneNode->runAction(mainTimeline);
        actionCallback(mainTimeline);
    } else {
        eng::log("%s: \"%s\" has no timeline; the result panel stays as the file has it", kScreen, kSceneFile);
    }
    handleTimeline = GameHelper::createActionTimeline(kHandleFile, "", false);
    if (handleTimeline) {
        handleTimeline->retain();
        // The handle rests on its first frame until trolleyStart plays it.
        handleTimeline->gotoFrameAndPause(0);
        sceneNode->runAction(handleTimeline);
    } else {
        eng::log("%s: \"%s\" cannot be loaded; a draw starts without the handle pull", kScreen, kHandleFile);
    }
}

void GameLuckyDrawLayer::actionCallback(eng::ActionTimeline* timeline) {
    if (!timeline) return;
    // One handler serves the main timeline, the handle pull and the back button's press animation,
    // and the event's name alone decides what happens. An event placed in any of those files
    // therefore has the same effect. Frames that are not event frames, and unknown names, are
    // ignored.
    timeline->setFrameEventCallFunc([this](eng::Frame* frame) {
        auto* event = dynamic_cast<eng::EventFrame*>(frame);
        if (!event) return;
        const std::string& name = event->getEvent();
        if (name == "startOver") {
            startLottery();
        } else if (name == "inOver") {
            // Not while a draw runs or the screen leaves: the entrance animation may end then.
            if (!drawing && !leaving) isTouchEnable = true;
        } else if (name == "actionOver") {
            // Reached when the press animation started by leave() reports its end.
            finishLeaving();
        } else if (name == "rewardsOver") {
            // The roll is over and the result has been shown; the rest of the payment path
            // continues from here.
            onRewardsOver();
        }
    });
}

// ---- Buttons ----------------------------------------------------------------------------------

void GameLuckyDrawLayer::buttonCallBack(eng::Ref* sender, Touch type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    // The opacity is set before the gate is tested. A button pressed while the gate was open and
    // released after it closed still goes back to 255, and so does one whose touch was cancelled.
    button->setOpacity(type == Touch::BEGAN || type == Touch::MOVED ? kPressedOpacity : 255);
    if (type != Touch::ENDED || !isTouchEnable) return;
    // A box is up (or has just gone): two quick touches must not make two boxes or two draws.
    if (UserData::getInstance()->isMessageBoxOpen) return;
    switch (button->getTag()) {
        case kTagBack:
            if (backAllowed()) leave();
            break;
        case kTagGold:
            // The order matters: setUserMoney takes the money, so canDraw is asked first and
            // nothing is charged for a draw that could not run. A false result means that the
            // player was short or no price row exists, and the handle stays still.
            if (canDraw() && setUserMoney(true)) trolleyStart();
            break;
        case kTagDiamond:
            if (canDraw() && setUserMoney(false)) trolleyStart();
            break;
        case kTagVideo:
            tapVideo();
            break;
        default:
            break;
    }
}

void GameLuckyDrawLayer::setButtonIsTouch(bool on) {
    // Gold and diamonds need a price row, while the video draw below costs neither and works
    // without one. The row is looked up last, so switching the buttons off does not write its log
    // line.
    const bool priced = on && canDraw() && priceRow() != nullptr;
    if (goldButton) goldButton->setTouchEnabled(priced);
    if (diamondButton) diamondButton->setTouchEnabled(priced);
    if (videoButton) videoButton->setTouchEnabled(on && canDraw() && videoAvailableNow());
}

RafflePriceInfoMsg::RaffleInfo* GameLuckyDrawLayer::priceRow() const {
    const int type = UserData::getInstance()->getRafflePriceType();
    RafflePriceInfoMsg::RaffleInfo* row = RafflePriceInfoMsg::getInstance()->getRaffleInfo(type);
    if (!row) eng::log("%s: no price row for price type %d; gold and diamond draws are off", kScreen, type);
    return row;
}

// The box gets kBoxTag, the tag backAllowed looks for, so Back is refused while the offer is open.
bool GameLuckyDrawLayer::setUserMoney(bool gold) { return chargeDraw(this, gold, kBoxTag); }

// Returns true only after the price has been deducted, so the caller may start a draw on true and
// must not on false. It needs nothing from an instance beyond the screen that is to carry the box,
// which lets another lottery screen use the same payment.
bool GameLuckyDrawLayer::chargeDraw(eng::Node* screen, bool gold, int boxTag) {
    const int type = UserData::getInstance()->getRafflePriceType();
    RafflePriceInfoMsg::RaffleInfo* row = RafflePriceInfoMsg::getInstance()->getRaffleInfo(type);
    if (!row) {
        eng::log("%s: no price row for price type %d; nothing is charged", kScreen, type);
        return false;
    }
    UserData* data = UserData::getInstance();
    MessageBoxUI* box = nullptr;
    if (gold) {
        // An exact balance is enough: 500 gold at a price of 500 leaves 0. With 300 gold nothing
        // is deducted, and the box is created with the full price of 500 and its worth in
        // diamonds, not with the missing 200.
        if (data->getUserGoldNumber() >= row->Expend_gold) {
            data->setUserGoldNumber(data->getUserGoldNumber() - row->Expend_gold);
            return true;
        }
        box = MessageBoxUI::create(kGoldShortMode, row->Expend_gold, MessageBoxUI::diamondsForGold(row->Expend_gold),
                                   false, false, "");
    } else {
        if (data->getUserDiamondNumber() >= row->Expend_Dia) {
            data->setUserDiamondNumber(data->getUserDiamondNumber() - row->Expend_Dia);
            return true;
        }
        box = MessageBoxUI::create(kDiamondsShortMode, row->Expend_Dia, 0, false, false, "");
    }
    addMade(screen, box, kBoxZ, boxTag, kScreen, nullptr);  // nothing was charged
    return false;
}

void GameLuckyDrawLayer::trolleyStart() {
    // Set first, so that an "inOver" event arriving during the draw does not open the gate. By
    // this point the draw has been paid for, in money or by a completed video; nothing is charged
    // here.
    drawing = true;
    SoundMgr::getInstance()->playEffect("effect/slot.mp3", false);
    // Set by hand: a pending reopen of the video lock must not open the gate mid-draw.
    isTouchEnable = false;
    setButtonIsTouch(false);
    // Without the handle there is no timeline to send "startOver", so the roll is started
    // directly; otherwise the draw would hang with the buttons off.
    if (!handleTimeline) {
        startLottery();
        return;
    }
    // Played once from the first frame on each draw. The roll begins when the pull reaches its
    // "startOver" event, not when this call returns.
    handleTimeline->gotoFrameAndPlay(0, false);
    actionCallback(handleTimeline);
}

// ---- The video draw ---------------------------------------------------------------------------

bool GameLuckyDrawLayer::videoAvailableNow() const {
    // The saved lottery time is the moment the last video was started, in seconds of the same
    // clock.
    return isVideoAvailable(UserData::getInstance()->getCouponLotteryTime(), eng::Clock::seconds());
}

void GameLuckyDrawLayer::tapVideo() {
    // The cool-down is asked again at the tap, because the button's touch state is a result of the
    // last refresh and not a check made now.
    if (!canDraw() || !videoAvailableNow()) return;
    GameHelper::playButtonEffect();
    // The gate opens again 1 s after the tap, also when a video starts; a draw or leaving sets
    // the gate by hand, which cancels that reopening.
    setTouch(isTouchEnable, false, true, kVideoLock);
    // The cool-down starts as soon as the video is shown, but the draw waits for the completion
    // notification, which doVideoCompleted handles. When no video can be shown, the saved time
    // stays as it was, so the player may try again once the gate reopens.
    if (AdsMgr::getInstance()->showVideo()) {
        SoundMgr::getInstance()->pauseAll();
        doNotification();
        // Whole seconds, so that the caption reads 15:00 at once.
        UserData::getInstance()->setCouponLotteryTime(static_cast<double>(eng::Clock::seconds()));
        // Shows the countdown and turns the video button off now instead of at the next tick.
        updateTime(0);
    } else {
        GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), 30, this, false);
    }
}

// The gate is part of the condition because this runs every second, also during a draw: without it
// a tick would switch the video button back on after trolleyStart had switched it off.
void GameLuckyDrawLayer::updateTime(float) { showVideoState(videoText, videoButton, redDot, isTouchEnable && canDraw()); }

// Brings the caption, button and dot in line with the cool-down and returns whether a video is
// available. Each widget may be null. mayDraw matters only once the cool-down is over, since
// before that the button is off in any case.
bool GameLuckyDrawLayer::showVideoState(eng::ui::Text* caption, eng::ui::Button* button, eng::Node* dot, bool mayDraw) {
    const double last = UserData::getInstance()->getCouponLotteryTime();
    const int64_t now = eng::Clock::seconds();
    if (!isVideoAvailable(last, now)) {
        // Split into minutes and seconds with leading zeros: 125 s left gives 125 / 60 = 2 and 125
        // % 60 = 5, shown as "02:05".
        const int leftSeconds = videoSecondsLeft(last, now);
        if (caption) {
            caption->setVisible(true);
            caption->setString(formatString("%02d:%02d", leftSeconds / 60, leftSeconds % 60));
        }
        if (button) button->setTouchEnabled(false);
        if (dot) dot->setVisible(false);
        return false;
    }
    if (caption) caption->setString(TextMgr::VALUE("TID_RAFFLE_YOUHUI_BT"));
    if (button) button->setTouchEnabled(mayDraw);
    if (dot) dot->setVisible(true);
    // doNotification sets this flag when a video starts; it is cleared by the first refresh that
    // finds the cool-down over.
    eng::UserDefault::getInstance()->setBoolForKey(kNotificationKey, false);
    return true;
}

void GameLuckyDrawLayer::doNotification() {
    eng::UserDefault::getInstance()->setBoolForKey(kNotificationKey, true);
    // The delay is the cool-down itself, so the message is due when the next free draw is.
    __Notification::localNotification(TextMgr::VALUE("TID_RAFFLE_ADS_0"), kVideoCoolDown);
}

void GameLuckyDrawLayer::doVideoCompleted(eng::Ref*) {
    // A video watched in the shop over this screen is the shop's to pay.
    if (isGoBuyGold || leaving || !canDraw()) return;
    // tapVideo paused all sounds for the video, so the background loop is resumed before the draw
    // begins. The draw then starts without setUserMoney, as watching the video was its price.
    SoundMgr::getInstance()->resumeEffect(bgSoundId);
    trolleyStart();
}

// The notification does not say which balance changed, so each is compared with what its caption
// shows and an unchanged one is left alone. A change from 100 to 250 counts up from 100, and the
// shown value then becomes 250, so the next change starts there.
void GameLuckyDrawLayer::refreshMoney(eng::Ref*) {
    UserData* data = UserData::getInstance();
    const int diamonds = data->getUserDiamondNumber();
    if (diamonds != shownDiamonds) {
        if (diamondText) GameHelper::upNumbersTextAction(diamondText, shownDiamonds, diamonds, false, true, 10, 1.0f);
        shownDiamonds = diamonds;
    }
    const int gold = data->getUserGoldNumber();
    if (gold != shownGold) {
        if (coinText) GameHelper::upNumbersTextAction(coinText, shownGold, gold, true, true, 10, 1.0f);
        shownGold = gold;
    }
}

// ---- Leaving ----------------------------------------------------------------------------------

bool GameLuckyDrawLayer::backAllowed() const {
    // The gate covers a running draw, and the other tests cover an exit already begun, an offer
    // box on this screen and a message box open elsewhere.
    return isTouchEnable && !leaving && !getChildByTag(kBoxTag) && !UserData::getInstance()->isMessageBoxOpen;
}

void GameLuckyDrawLayer::leave() {
    if (leaving) return;
    // The gate closes first: a draw button touched during the press animation charges nothing.
    leaving = true;
    isTouchEnable = false;
    setButtonIsTouch(false);
    GameHelper::playButtonEffect();
    // The screen goes when the frame's press animation sends "actionOver"; the second animation is
    // for show and nothing waits for it. If the first cannot run, no event would come, so the exit
    // is finished at once.
    eng::ActionTimeline* press = GameHelper::runButtonAction(backFrameNode, kBackFrameFile);
    GameHelper::runButtonAction(backNode, kBackFile);
    if (press) actionCallback(press);
    else finishLeaving();
}

void GameLuckyDrawLayer::settleConvertBoxes() {
    // The boxes are gathered first and closed afterwards, because closing one removes it from the
    // children and would disturb a loop still running over them.
    std::vector<MessageBoxUI*> boxes;
    for (eng::Node* node : getChildren()) {
        auto* box = dynamic_cast<MessageBoxUI*>(node);
        if (box && box->getMode() == 8) boxes.push_back(box);
    }
    // Each box's back credits its gold and removes it; its own guard makes that once.
    for (MessageBoxUI* box : boxes) box->onBackKeyReleased();
}

void GameLuckyDrawLayer::finishLeaving() {
    // The event that leads here passes through a handler shared by several timelines, so a repeat
    // is possible; this guard keeps the scene from being replaced twice.
    if (left) return;
    left = true;
    // Done before the scene is replaced: the boxes are children of this layer and go with it, and
    // their gold has to be credited by then.
    settleConvertBoxes();
    leaveTo(isBackMenu, bgSoundId);
}

void GameLuckyDrawLayer::leaveTo(bool backMenu, int backgroundSound) {
    SoundMgr* sound = SoundMgr::getInstance();
    // A negative id means that no background sound is playing, so there is nothing to stop. The
    // loop flag is cleared before the stop.
    if (backgroundSound >= 0) {
        sound->setLoop(backgroundSound, false);
        sound->stopEffect(static_cast<unsigned>(backgroundSound), "");
    }
    UserData* data = UserData::getInstance();
    data->setIsChangeMuisc(true);
    eng::Scene* next = nullptr;
    if (backMenu) {
        next = GameMenuScene::createScene();
    } else {
        // The saved music choice is turned into a level id, and that id names the file: level 3
        // plays "backgroundMusic/LevelBackground3.mp3". The menu branch starts no music here.
        const int level = GameHelper::getLevelIdAt(data->getUserMusicID());
        const std::string music = formatString("backgroundMusic/LevelBackground%d.mp3", level);
        // Kept as the playing music, so that role selection stops it when it opens this screen again.
        data->setPlayingMusicID(sound->playMusic(music, true));
        data->setPlayingMusicName(music);
        next = GameSelectRole::createScene();
    }
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kLeaveFade, next));
}
