// The older lottery screen: building it, its input gate and buttons, the prize drawn before a
// roll, the roll and its stop, the payment at "rewardsOver", the bonus of three rolls, and
// leaving. The rules it shares with the lottery machine are GameLuckyDrawLayer's statics.
#include "economy/GameLotteryLayer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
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

namespace {

using Lucky = GameLuckyDrawLayer;
using Touch = eng::ui::Widget::TouchEventType;

// The scheduled jobs below each have their own key, so that showRewards can stop the roll,
// setRewardsInfo the idle drift and pauseEnergyFullRewardsEffect the meter sweep without touching
// the others.
constexpr const char* kScreen = "GameLotteryLayer";
constexpr const char* kTimeKey = "GameLotteryLayer.updateTime";
constexpr const char* kRollKey = "GameLotteryLayer.updateLottery";
constexpr const char* kIdleKey = "GameLotteryLayer.updateRewards";
constexpr const char* kSweepKey = "GameLotteryLayer.sweep";
constexpr const char* kPanelKey = "GameLotteryLayer.panel";
constexpr const char* kBonusKey = "GameLotteryLayer.bonus";
constexpr const char* kBlinkKey = "GameLotteryLayer.blink";
constexpr const char* kColourImage = "res/bg/bg.png";
// Seconds between two changes of the roll speed in updateLottery; the cells themselves move on
// each call.
constexpr float kSpeedStep = 0.3f;
constexpr float kFadeTime = 0.5f;
// Distance the cells drift per call while no roll runs. It is not scaled by dt, and neither is
// rollSpeed.
constexpr float kIdleSpeed = 2;
constexpr int kBulbTag = 25;
constexpr int kResultPauseFrame = 60;

// n must not be zero, since the remainder would be undefined; callers rule out an empty prize list
// or a range below 1 first.
uint32_t randomBelow(uint32_t n) { return eng::Random::nextU32() % n; }

// The reward text of a prize type ("TID_UI_RAFFLE_%d"), "" for an unknown type.
std::string rewardName(int type) {
    // Indexed by type - 1, and the ids are not in step with the types: type 1 reads
    // TID_UI_RAFFLE_1 but type 2 reads TID_UI_RAFFLE_0. Sorting the list would swap the names of
    // these two prizes.
    static const char* const kIds[] = {"TID_UI_RAFFLE_1", "TID_UI_RAFFLE_0", "TID_UI_RAFFLE_2",
                                       "TID_UI_RAFFLE_3", "TID_UI_RAFFLE_4", "TID_UI_RAFFLE_5"};
    return type >= 1 && type <= 6 ? TextMgr::VALUE(kIds[type - 1]) : std::string();
}

}  // namespace

GameLotteryLayer* GameLotteryLayer::create() { return eng::create<GameLotteryLayer>(); }

// Reads "a,b" as a start and a number of possible values, not as a minimum and a maximum: "3,4"
// gives 3 + 0..3, so 3 to 6. The result is random, so a prize calls it once and keeps the number.
int GameLotteryLayer::amountOf(const std::string& awardSum) {
    const std::vector<int> parts = GameHelper::getPartitionString(awardSum, ",");
    if (parts.size() < 2) {
        eng::log("%s: Award_Sum \"%s\" does not hold two numbers; the prize counts 1", kScreen, awardSum.c_str());
        return 1;
    }
    const int a = parts[0], b = parts[1];
    // Checked before the cast below: 0 would make the remainder undefined, and a negative b would
    // turn into a huge unsigned range.
    if (b < 1) return 1;
    const int amount = a + static_cast<int>(randomBelow(static_cast<uint32_t>(b)));
    // An amount above the limit falls back to 1; it is not cut down to kMaxAmount.
    return amount > kMaxAmount ? 1 : amount;
}

// The observers capture this, so they go first. The releases pair with the retains in
// loadGameLotteryUI, one for each stored segment and one for each timeline that was created.
GameLotteryLayer::~GameLotteryLayer() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    for (eng::Node* segment : energySegments) segment->release();
    if (mainTimeline) mainTimeline->release();
    if (handleTimeline) handleTimeline->release();
}

bool GameLotteryLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    UserData* data = UserData::getInstance();
    // The totals now on screen, not the saved ones. refreshMoney compares against them and counts
    // up or down from them.
    shownGold = data->getUserGoldNumber();
    shownDiamonds = data->getUserDiamondNumber();
    // The Back key always stops here.
    listenForBackKey([this] {
        if (backAllowed()) tapBack(true);
        return true;
    });
    // One known frame stands for its whole sheet, so a sheet that is already in the cache is not
    // loaded again.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    if (!frames->hasSpriteFrame("raffle_energy.png")) frames->addSpriteFramesWithFile("res/common/raffle_sheet.plist");
    if (!frames->hasSpriteFrame("energybar_red1.png")) frames->addSpriteFramesWithFile("res/common/economy_sheet.plist");
    loadGameLotteryUI();
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref* sender) { doVideoCompleted(sender); }, kNotificationVideoCompleted);
    centre->addObserver(this, [this](eng::Ref* sender) { refreshMoney(sender); }, kNotificationUpdateMoney);
    centre->addObserver(this, [this](eng::Ref* sender) { messageCancel(sender); }, kNotificationMessageCancel);
    schedule([this](float dt) { updateTime(dt); }, 1.0f, kTimeKey);
    // Sets the state of the video button at once; the scheduled call would leave it unset for the
    // first second.
    updateTime(0);
    return true;
}

// Gives null when the scene did not load, and the dynamic_casts on its result pass that null on.
// This is why the code tests each node before using it.
eng::Node* GameLotteryLayer::child(const std::string& name) const {
    return sceneNode ? GameHelper::findWidget<eng::Node>(sceneNode, name, Lucky::kSceneFile) : nullptr;
}

eng::ui::Text* GameLotteryLayer::text(const std::string& name) const { return dynamic_cast<eng::ui::Text*>(child(name)); }

// ---- Building ---------------------------------------------------------------------------------

void GameLotteryLayer::loadGameLotteryUI() {
    sceneNode = GameHelper::createCsb(Lucky::kSceneFile);
    if (!sceneNode) {
        // The early return leaves the node pointers unset, yet init still succeeds, so later
        // methods must cope with a screen that has no nodes.
        eng::log("%s: \"%s\" cannot be loaded; the screen has no roll and takes no input", kScreen, Lucky::kSceneFile);
        return;
    }
    sceneNode->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(sceneNode);
    // Kept for the whole life of the screen: after the "in" clip the same timeline plays
    // "opengift" and is then parked on a fixed frame when the result is closed.
    mainTimeline = GameHelper::createActionTimeline(Lucky::kSceneFile, "in", false);
    if (mainTimeline) {
        mainTimeline->retain();
        sceneNode->runAction(mainTimeline);
        actionCallback(mainTimeline);
    }
    handleTimeline = GameHelper::createActionTimeline(Lucky::kHandleFile, "", false);
    if (handleTimeline) {
        handleTimeline->retain();
        // The handle waits on its first frame until trolleyStart plays it.
        handleTimeline->gotoFrameAndPause(0);
        sceneNode->runAction(handleTimeline);
    }
    eng::Node* root = child("root");
    // The buttons share one listener and are told apart in buttonCallBack by the tag set here, so
    // each tag must be unique among them.
    auto bind = [this](eng::ui::Button* button, int tag) {
        if (!button) return;
        button->setTag(tag);
        button->addTouchEventListener([this](eng::Ref* sender, Touch type) { buttonCallBack(sender, type); });
    };
    goldButton = dynamic_cast<eng::ui::Button*>(child("b_gold"));
    diamondButton = dynamic_cast<eng::ui::Button*>(child("B_zuanshi"));
    videoButton = dynamic_cast<eng::ui::Button*>(child("B_video"));
    bind(goldButton, kTagGold);
    bind(diamondButton, kTagDiamond);
    bind(videoButton, kTagVideo);
    videoText = text("t_video");
    goldPriceText = text("t_gold");
    diamondPriceText = text("t_zuanshi");
    coinText = text("T_coin");
    diamondText = text("T_diamond");
    if (coinText) coinText->setString(formatString("%d", shownGold));
    if (diamondText) diamondText->setString(formatString("%d", shownDiamonds));
    if (eng::Node* background = child("gift_bcg")) {
        // The larger ratio is taken so that a 1136 x 640 picture covers the view with no gaps, at
        // the cost of cropping. On a 1280 x 800 view the ratios are 1.127 and 1.25, so it scales
        // by 1.25.
        background->setScale(std::max(visibleSize.width / 1136, visibleSize.height / 640));
        eng::Image colours;
        if (colours.initWithImageFile(kColourImage)) {
            for (const char* name : {"t_video", "shop_item_diamond", "t_zuanshi", "advertisement", "shop_item_coin", "t_gold"}) {
                if (eng::Node* node = child(name)) GameHelper::setNodeRGB(background, node, &colours);
            }
        }
    }
    redDot = child("s_redDot");
    if (redDot) redDot->setVisible(false);
    machineNode = child("gift_machine");
    const int energy = UserData::getInstance()->getRaffleEnergyNumber();
    // The scene numbers its segments from 1. With an energy of 3, segments 1 to 3 are shown and 4
    // and 5 hidden. A segment that is not found is skipped, so energySegments may hold fewer than
    // five.
    for (int i = 1; i <= 5; ++i) {
        eng::Node* segment = machineNode ? GameHelper::getChild(machineNode, formatString("s_energy_%d", i)) : nullptr;
        if (!segment) continue;
        segment->setVisible(i - 1 < energy);
        segment->retain();
        energySegments.push_back(segment);
    }
    setEnergyImage();
    backFrameNode = child("b_back_frame");
    backNode = child("b_back");
    if (backFrameNode) bind(dynamic_cast<eng::ui::Button*>(GameHelper::getChild(backFrameNode, "button")), kTagBack);
    rewardsPanel = dynamic_cast<eng::ui::Widget*>(child("rewardsBg"));
    if (rewardsPanel) {
        rewardsPanel->setContentSize(visibleSize);
        rewardsPanel->setCascadeOpacityEnabled(false);
        // The touch flag of this panel doubles as state: isResultShown reads it, and it is on only
        // between the payment and the tap that closes the result.
        rewardsPanel->setTouchEnabled(false);
        rewardsPanel->addTouchEventListener([this](eng::Ref* sender, Touch type) { rewardsBgTouchCallBack(sender, type); });
    }
    // The roll window's cells are direct children of "clipRoot": a search of the whole tree
    // would find the machine's reel cells of the same names.
    eng::Node* clipRoot = machineNode ? GameHelper::getChild(machineNode, "clipRoot") : nullptr;
    if (clipRoot) {
        reelWindowSize = clipRoot->getContentSize();
        cell1 = dynamic_cast<eng::ui::ImageView*>(clipRoot->getChildByName("gift_machine_price_1"));
        cell2 = dynamic_cast<eng::ui::ImageView*>(clipRoot->getChildByName("gift_machine_price_2"));
    }
    for (eng::ui::ImageView* cell : {cell1, cell2}) {
        if (!cell) continue;
        cell->setVisible(true);  // the machine's screen leaves them hidden
        cell->setCascadeOpacityEnabled(false);
    }
    cell1Icon = cell1 ? cell1->getChildByName("s_Rewards") : nullptr;
    cell2Icon = cell2 ? cell2->getChildByName("s_Rewards") : nullptr;
    cell1Number = cell1 ? dynamic_cast<eng::ui::Text*>(cell1->getChildByName("t_Number")) : nullptr;
    cell2Number = cell2 ? dynamic_cast<eng::ui::Text*>(cell2->getChildByName("t_Number")) : nullptr;
    for (eng::ui::Text* number : {cell1Number, cell2Number}) {
        if (number) number->setVisible(false);
    }
    if (root) {
        // The middle place of the result, filled by setRewardsInfo on each draw. The side places,
        // numbered 1 and 3, are filled by setEnergyFullRewards after the bonus.
        resultIcon = GameHelper::getChild(root, "energy_debris_2");
        rewardNumberText = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(root, "t_reward_number_2"));
        rewardText = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(root, "t_reward_text"));
    }
    if (!canDraw()) eng::log("%s: the roll window is incomplete (%.1f px); no draw starts", kScreen, reelWindowSize.height);
    initRafflePrice();
    addChild(sceneNode);
    bgSoundId = SoundMgr::getInstance()->playEffect("effect/lotteryBg.mp3", true);
    rewardsList = GameHelper::loadRewardsInfo();
    // Without a price row a gold or diamond draw has no price, so those two buttons go off; the
    // video button does not depend on the row.
    const bool priced = RafflePriceInfoMsg::getInstance()->getRaffleInfo(UserData::getInstance()->getRafflePriceType());
    for (eng::ui::Button* button : {goldButton, diamondButton, videoButton}) {
        // A draw that cannot run is switched off; otherwise the buttons keep the file's setting.
        if (button && (!canDraw() || (!priced && button != videoButton))) button->setTouchEnabled(false);
    }
    // Must return before the lines below, which read entry 0 and draw an index below the list's
    // size.
    if (rewardsList.empty()) {
        eng::log("%s: the prize list is empty; no draw starts", kScreen);
        return;
    }
    if (auto* icon = dynamic_cast<eng::Sprite*>(cell1Icon)) icon->setSpriteFrame(rewardsList[0]->FileName);
    if (auto* icon = dynamic_cast<eng::Sprite*>(cell2Icon)) {
        icon->setSpriteFrame(rewardsList[randomBelow(static_cast<uint32_t>(rewardsList.size()))]->FileName);
    }
}

// Shows the prices of the price type saved at this moment. It has to be called again whenever that
// type changes, as doVideoCompleted and trolleyStart do.
void GameLotteryLayer::initRafflePrice() {
    const int type = UserData::getInstance()->getRafflePriceType();
    RafflePriceInfoMsg::RaffleInfo* row = RafflePriceInfoMsg::getInstance()->getRaffleInfo(type);
    if (!row) eng::log("%s: no price row for price type %d; the price texts stay empty", kScreen, type);
    if (goldPriceText) goldPriceText->setString(row ? formatString("%d", row->Expend_gold) : "");
    if (diamondPriceText) diamondPriceText->setString(row ? formatString("%d", row->Expend_Dia) : "");
}

// The main, handle and back-button timelines all report to the same onFrameEvent, which goes by
// the event's name and not by the timeline it came from.
void GameLotteryLayer::actionCallback(eng::ActionTimeline* timeline) {
    if (!timeline) return;
    timeline->setFrameEventCallFunc([this](eng::Frame* frame) {
        if (auto* event = dynamic_cast<eng::EventFrame*>(frame)) onFrameEvent(event->getEvent());
    });
}

// The animations drive the screen through these names: "inOver" opens the input and starts the
// idle drift, "startOver" starts the roll, "rewardsOver" pays the prizes and "actionOver" leaves.
// Renaming an event in a scene file would stall that step.
void GameLotteryLayer::onFrameEvent(const std::string& name) {
    if (name == "startOver") {
        startLottery();
    } else if (name == "inOver") {
        if (rolling || leaving) return;  // the entrance may end during a draw
        isTouchEnable = true;
        schedule([this](float dt) { updateRewards(dt); }, kIdleKey);
    } else if (name == "actionOver") {
        Lucky::leaveTo(isBackMenu, bgSoundId);
    } else if (name == "rewardsOver") {
        onRewardsOver();
    }
}

// ---- Input ------------------------------------------------------------------------------------

bool GameLotteryLayer::backAllowed() const {
    // kBoxTag is the tag handed to chargeDraw and payPrize along with this layer, so a child
    // carrying it blocks Back until it is gone.
    return isTouchEnable && !leaving && !getChildByTag(Lucky::kBoxTag) && !UserData::getInstance()->isMessageBoxOpen;
}

void GameLotteryLayer::buttonCallBack(eng::Ref* sender, Touch type) {
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button || type != Touch::ENDED || !isTouchEnable) return;
    if (UserData::getInstance()->isMessageBoxOpen) return;  // one box at a time, nothing beneath it
    const int tag = button->getTag();
    // Handled before the canDraw test, so the player can still leave a screen whose roll window is
    // incomplete.
    if (tag == kTagBack) {
        if (backAllowed()) tapBack(false);
        return;
    }
    if (!canDraw()) return;
    // A draw starts with an empty record list, because onRewardsOver pays all the records it
    // finds: one left over from an earlier draw would be paid again.
    drawCount = 0;
    rewardRecords.clear();
    if (tag == kTagGold || tag == kTagDiamond) {
        isPayGold = tag == kTagGold;
        // The charge comes first, and the roll starts only when it succeeds.
        if (setUserMoney()) trolleyStart();
    } else if (tag == kTagVideo) {
        tapVideo();
    }
}

// Closes the input and plays the press animation, whose "actionOver" event then leaves the screen.
// The leaving flag set here is not cleared again in this file; it keeps a late "inOver", a
// finished video or a tap on the result from opening the input or starting a draw.
void GameLotteryLayer::tapBack(bool fromKey) {
    // The button keeps the back controls; the key fades them while the screen leaves.
    if (!fromKey) isLeaving = true;
    leaving = true;
    isTouchEnable = false;
    isStopping = false;
    for (eng::ui::Button* button : {goldButton, diamondButton, videoButton}) {
        if (button) button->setTouchEnabled(false);
    }
    if (fromKey) fadeBackControls(false);
    GameHelper::playButtonEffect();
    eng::ActionTimeline* press = GameHelper::runButtonAction(backFrameNode, Lucky::kBackFrameFile);
    GameHelper::runButtonAction(backNode, Lucky::kBackFile);
    // With no press animation there is no "actionOver" to wait for, so the screen leaves directly.
    if (press) actionCallback(press);
    else Lucky::leaveTo(isBackMenu, bgSoundId);
}

void GameLotteryLayer::fadeBackControls(bool in) {
    for (eng::Node* node : {backFrameNode, backNode}) {
        if (!node) continue;
        node->runAction(in ? static_cast<eng::Action*>(eng::FadeIn::create(kFadeTime))
                           : static_cast<eng::Action*>(eng::FadeOut::create(kFadeTime)));
    }
}

// Opens or closes the draw buttons between rolls. Opening also leaves isStopping true, so
// closeForRoll has to run before the next startLottery; otherwise the roll would skip its
// acceleration and crawl at speed 1 from its first speed change.
void GameLotteryLayer::setButtonIsTouch(bool on) {
    isStopping = on;
    const bool priced = on && canDraw() &&
                        RafflePriceInfoMsg::getInstance()->getRaffleInfo(UserData::getInstance()->getRafflePriceType());
    if (goldButton) goldButton->setTouchEnabled(priced);
    if (diamondButton) diamondButton->setTouchEnabled(priced);
    if (videoButton) {
        // The video draw depends on the time of the last video instead of on a price row.
        videoButton->setTouchEnabled(on && canDraw() &&
                                     Lucky::isVideoAvailable(UserData::getInstance()->getCouponLotteryTime(), eng::Clock::seconds()));
    }
    if (!isLeaving) fadeBackControls(on);
}

bool GameLotteryLayer::setUserMoney() { return Lucky::chargeDraw(this, isPayGold, Lucky::kBoxTag); }

// Puts the screen in the state a roll needs: no input, and isStopping cleared so that the speed
// can build up. startLottery does not do this itself, so each path to it must pass through here
// first.
void GameLotteryLayer::closeForRoll() {
    isTouchEnable = false;  // by hand: a pending reopen of the video lock is cancelled
    isStopping = false;
    for (eng::ui::Button* button : {goldButton, diamondButton, videoButton}) {
        if (button) button->setTouchEnabled(false);
    }
    if (!isLeaving) fadeBackControls(false);
}

// Starts a paid or video draw. The prize is settled before the cells move; the roll only leads up
// to it. The roll itself begins at the handle's "startOver" event, or straight away at the end of
// this method when there is no handle timeline.
void GameLotteryLayer::trolleyStart() {
    SoundMgr::getInstance()->playEffect("effect/slot.mp3", false);
    rolling = true;
    closeForRoll();
    if (handleTimeline) {
        handleTimeline->gotoFrameAndPlay(0, false);
        actionCallback(handleTimeline);
    }
    setRewardsInfo();
    // After setRewardsInfo, which puts the price type back to 1: the buttons now show the price of
    // the next draw, not of the one in progress.
    initRafflePrice();
    if (!handleTimeline) startLottery();
}

// ---- The prize --------------------------------------------------------------------------------

int GameLotteryLayer::randomRewards() {
    // Leaves the last index and amount as they were when there is nothing to draw from.
    if (rewardsList.empty()) return prizeIndex;
    const RaffleRewardsInfo* pick = Lucky::drawCandidate(Lucky::drawPrizeType());
    // The candidate is matched by ID because the rest of the class works with positions in
    // rewardsList. When drawCandidate gives none, each entry of the list has about the same
    // chance.
    if (pick) {
        for (size_t i = 0; i < rewardsList.size(); ++i) {
            if (rewardsList[i]->ID == pick->ID) {
                prizeIndex = static_cast<int>(i);
                break;
            }
        }
    } else {
        prizeIndex = static_cast<int>(randomBelow(static_cast<uint32_t>(rewardsList.size())));
    }
    // Drawn once here and then carried in the record, so the amount shown on the cell, the amount
    // in the result and the amount paid are the same number.
    prizeAmount = amountOf(rewardsList[prizeIndex]->Award_Sum);
    return prizeIndex;
}

// Either text may be null; setEnergyFullRewards passes no name text. An amount of 3 reads "x 3",
// with the level's name in front for type 1 and the role's name for type 2. Outside Chinese the
// prize name gets a plain "s" from 2 upwards.
void GameLotteryLayer::showPrizeTexts(eng::ui::Text* amountText, const Rewards_Info& record, eng::ui::Text* nameText) {
    const RaffleRewardsInfo* row = record.index >= 0 && record.index < static_cast<int>(rewardsList.size())
                                       ? rewardsList[record.index]
                                       : nullptr;
    std::string amount = formatString("x %d", record.amount);
    if (row && record.Award_Type == 1) amount = GameHelper::getLevelName(row->Level_ID) + " " + amount;
    if (row && record.Award_Type == 2) amount = GameHelper::getRoleName(row->Role_ID) + " " + amount;
    if (amountText) amountText->setString(amount);
    if (nameText) {
        std::string name = rewardName(record.Award_Type);
        if (!GameHelper::isChinese() && record.amount >= 2 && !name.empty()) name += "s";
        nameText->setString(name);
    }
}

// Draws the next prize and prepares the result for it. A draw made at price type 2 uses up the
// energy meter, and whatever the type was, the next draw is back at type 1.
void GameLotteryLayer::setRewardsInfo() {
    randomRewards();
    UserData* data = UserData::getInstance();
    if (data->getRafflePriceType() == 2) {
        data->setRaffleEnergyNumber(0);
        Lucky::showEnergyCount(energySegments, 0);
    }
    data->setRafflePriceType(1);
    if (rewardsList.empty()) return;
    const RaffleRewardsInfo* row = rewardsList[prizeIndex];
    if (auto* icon = dynamic_cast<eng::Sprite*>(resultIcon)) icon->setSpriteFrame(row->FileName);
    // Appended, not replaced: the three rolls of a bonus leave three records, which onRewardsOver
    // pays together.
    rewardRecords.push_back({row->FileName, prizeAmount, prizeIndex, row->Award_Type});
    // The idle drift and the roll both move the cells through leapfrog; left running, the drift
    // would add its own step to each frame of the roll and could carry the target past the centre
    // unseen.
    unschedule(kIdleKey);
    showPrizeTexts(rewardNumberText, rewardRecords.back(), rewardText);
    // The side places belong to the bonus result; setEnergyFullRewards shows them again after the
    // third roll.
    for (const char* name : {"reward_base_0", "reward_base_1"}) {
        if (eng::Node* base = child(name)) base->setVisible(false);
    }
}

// ---- The roll ---------------------------------------------------------------------------------

void GameLotteryLayer::startLottery() {
    // The id is kept so that showRewards can cut the sound when the cell stops.
    runSoundId = SoundMgr::getInstance()->playEffect("effect/lotteryRun.mp3", false);
    rollSpeed = 0;
    isAccelerating = true;
    isTargetChosen = false;
    rolling = true;
    schedule([this](float dt) { updateLottery(dt); }, kRollKey);
}

eng::ui::ImageView* GameLotteryLayer::stoppingCell() const { return isTargetCell2 ? cell2 : cell1; }

// Picks an icon that differs from the last one, so that two neighbouring cells do not show the
// same prize. It draws again until the index changes, which needs at least two entries.
int GameLotteryLayer::randomShowRewards() {
    if (rewardsList.empty()) return -1;
    // A one-entry list has nothing else to show: it takes that entry instead of drawing for ever.
    if (rewardsList.size() == 1) return lastRollIcon = 0;
    int index = lastRollIcon;
    while (index == lastRollIcon) index = static_cast<int>(randomBelow(static_cast<uint32_t>(rewardsList.size())));
    return lastRollIcon = index;
}

void GameLotteryLayer::setRollRewardsInfo() {
    const int index = randomShowRewards();
    eng::Node* icon = leadingCell == 2 ? cell1Icon : cell2Icon;  // the cell that just wrapped
    if (index >= 0) {
        if (auto* sprite = dynamic_cast<eng::Sprite*>(icon)) sprite->setSpriteFrame(rewardsList[index]->FileName);
    }
}

// Moves the two cells down as an endless strip. The leading cell is the lower one; the other is
// placed on top of it with one pixel of overlap, so no gap shows. With window and cells 200 high,
// cell1 at -104 and cell2 at 95, a step of 10 makes cell2 lead at 85 and puts cell1 at 85 + 199 =
// 284. It uses both cells unchecked, so callers test canDraw first.
void GameLotteryLayer::leapfrog(float step, bool newIcons) {
    const float half = reelWindowSize.height / 2;
    if (cell1->getPositionY() < -half) {
        leadingCell = 2;
        if (newIcons) setRollRewardsInfo();
    }
    if (cell2->getPositionY() <= -half) {
        leadingCell = 1;
        if (newIcons) setRollRewardsInfo();
    }
    eng::ui::ImageView* lead = leadingCell == 1 ? cell1 : cell2;
    eng::ui::ImageView* other = leadingCell == 1 ? cell2 : cell1;
    lead->setPositionY(lead->getPositionY() - step);
    other->setPositionY(lead->getPositionY() + lead->getContentSize().height - 1);
}

// One frame of the roll. About every 0.3 s the speed changes: up by 2 from 0 to 26, one change
// spent ending the acceleration, then down by 2 to 6. There isStopping is set and the speed falls
// by 1 each time to a floor of 1, never 0, so that the chosen cell still reaches the centre.
void GameLotteryLayer::updateLottery(float dt) {
    if (!canDraw()) return;
    rollTimer += dt;
    if (rollTimer > kSpeedStep) {
        rollTimer = 0;
        if (isStopping) {
            rollSpeed = std::max(1.0f, rollSpeed - 1);
        } else if (isAccelerating) {
            if (rollSpeed <= 24) rollSpeed += 2;
            else isAccelerating = false;
        } else {
            rollSpeed -= 2;
            if (rollSpeed <= 6) isStopping = true;
        }
    }
    const float half = reelWindowSize.height / 2;
    // The first cell found more than 0.3 of the window's height below zero becomes the target:
    // below -60 for a window 200 high. It is on its way out at the bottom, so it wraps to the top
    // and comes down once more with the prize. The choice then holds until the next startLottery.
    if (isStopping && !isTargetChosen) {
        if (cell1->getPositionY() < -0.3f * reelWindowSize.height) {
            isTargetCell2 = false;
            isTargetChosen = true;
        } else if (cell2->getPositionY() < -0.3f * reelWindowSize.height) {
            isTargetCell2 = true;
            isTargetChosen = true;
        }
    }
    eng::ui::ImageView* target = stoppingCell();
    // Read before the cells move, so that the crossing test below compares the same cell before
    // and after this step.
    const float before = target->getPositionY();
    leapfrog(rollSpeed, true);
    if (!isTargetChosen) return;
    const RaffleRewardsInfo* prize = rewardsList[prizeIndex];
    // Written on each frame and after leapfrog, because the wrap gives this cell a random icon
    // that would otherwise replace the prize.
    if (auto* icon = dynamic_cast<eng::Sprite*>(isTargetCell2 ? cell2Icon : cell1Icon)) icon->setSpriteFrame(prize->FileName);
    if (eng::ui::Text* number = isTargetCell2 ? cell2Number : cell1Number) number->setString(formatString("x %d", prizeAmount));
    // Stops on the frame the cell, coming down, reaches or crosses the centre: every roll ends.
    if (before > half && target->getPositionY() <= half) {
        eng::ui::ImageView* other = target == cell1 ? cell2 : cell1;
        // True when the target is the lower cell; the other one then belongs above it, else below.
        // With a window and cells 200 high the target is set to exactly 100 and the other to 299
        // or -99, the same one-pixel overlap that leapfrog keeps.
        const bool leads = (leadingCell == 1) == (target == cell1);
        const float height = (leads ? target : other)->getContentSize().height;
        target->setPositionY(half);
        other->setPositionY(leads ? half + height - 1 : half - (height - 1));
        showRewards();
    }
}

void GameLotteryLayer::updateRewards(float) {
    if (canDraw()) leapfrog(kIdleSpeed, true);
}

// Ends one roll and, after the second of blinking, starts the next bonus roll or opens the result.
// In a bonus drawCount goes 0, 1, 2, 3: the first two stops leave isBonusSequence on and roll
// again, the third finds 2 in `before` and turns it off. A single draw stops at 1 with the flag
// already off.
void GameLotteryLayer::showRewards() {
    const int before = drawCount;
    drawCount += 1;
    if (before >= 2) isBonusSequence = false;
    SoundMgr* sound = SoundMgr::getInstance();
    if (runSoundId >= 0) sound->stopEffect(static_cast<unsigned>(runSoundId), "");
    if (eng::Node* icon = isTargetCell2 ? cell2Icon : cell1Icon) icon->runAction(eng::Blink::create(1.0f, 8));
    unschedule(kRollKey);
    sound->playEffect("effect/rewards.mp3", false);
    scheduleOnce(
        [this](float) {
            if (isBonusSequence) {
                // Needed between bonus rolls: the roll that just ended left isStopping true.
                closeForRoll();
                setRewardsInfo();
                startLottery();
                return;
            }
            // Only the third roll of a bonus gets here with a count above 2; it fills the side
            // places and ends the light effects.
            if (drawCount > 2) {
                setEnergyFullRewards();
                pauseEnergyFullRewardsEffect();
            }
            rolling = false;
            if (mainTimeline) mainTimeline->play("opengift", false);
            rewardsRotateBg();
            SoundMgr::getInstance()->playEffect("effect/winning.mp3", false);
            actionCallback(mainTimeline);
            // The prizes are paid at the "rewardsOver" event; with no timeline to send it, they
            // are paid here.
            if (!mainTimeline) onRewardsOver();
        },
        1.0f, kBlinkKey);
}

void GameLotteryLayer::rewardsRotateBg() {
    eng::Node* ray = GameHelper::getChild(this, "ray_of_light");
    if (!ray) return;
    ray->setVisible(true);
    ray->setScale(0.1f);
    ray->runAction(eng::ScaleTo::create(0.9166667f, 1.0f));
    ray->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.2f, 20)));
}

// Pays what the records hold, one for a single draw and three for a bonus, with the amounts fixed
// when each was drawn.
void GameLotteryLayer::onRewardsOver() {
    for (const Rewards_Info& record : rewardRecords) {
        if (record.index >= 0 && record.index < static_cast<int>(rewardsList.size())) getRewards(rewardsList[record.index], record.amount);
    }
    if (eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create("gaming/particle/Start.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
        burst->setPosition(eng::Vec2(visibleSize.width * 0.5f, visibleSize.height * 0.56f));
        addChild(burst);
    }
    // The records are emptied before the panel takes a tap. That tap is what reopens the buttons
    // or starts the bonus, so a new draw cannot add to a list that has already been paid.
    scheduleOnce(
        [this](float) {
            rewardRecords.clear();
            if (rewardsPanel) rewardsPanel->setTouchEnabled(true);
        },
        1.0f, kPanelKey);
}

void GameLotteryLayer::getRewards(RaffleRewardsInfo* info, int amount) {
    Lucky::payPrize(this, info, amount, kEnergyCap, Lucky::kBoxTag);
    // Type 3 is the prize that fills the meter, so the segments are redrawn from the saved number
    // after the payment.
    if (info && info->Award_Type == 3) Lucky::showEnergyCount(energySegments, UserData::getInstance()->getRaffleEnergyNumber());
}

void GameLotteryLayer::setEnergyFullRewards() {
    if (drawCount > 2) SoundMgr::getInstance()->playEffect("effect/winning.mp3", false);
    eng::Node* base0 = child("reward_base_0");
    eng::Node* base1 = child("reward_base_1");
    for (eng::Node* base : {base0, base1}) {
        if (base) base->setVisible(true);
    }
    // The first record goes to the place numbered 1 and the second to the one numbered 3. The
    // third is already in the middle, put there by setRewardsInfo.
    const std::pair<eng::Node*, std::pair<const char*, const char*>> places[] = {
        {base1, {"energy_debris_1", "t_reward_number_1"}}, {base0, {"energy_debris_3", "t_reward_number_3"}}};
    for (size_t i = 0; i < 2 && i < rewardRecords.size(); ++i) {
        eng::Node* base = places[i].first;
        if (!base) continue;
        if (auto* icon = dynamic_cast<eng::Sprite*>(GameHelper::getChild(base, places[i].second.first))) {
            icon->setSpriteFrame(rewardRecords[i].FileName);
        }
        showPrizeTexts(dynamic_cast<eng::ui::Text*>(GameHelper::getChild(base, places[i].second.second)), rewardRecords[i], nullptr);
    }
    if (rewardText) rewardText->setString(TextMgr::VALUE("TID_RAFFLE_MSG_TPIS"));
}

bool GameLotteryLayer::isResultShown() const { return rewardsPanel && rewardsPanel->isTouchEnabled(); }

// A tap on the result closes it and reopens the screen. With the meter below kBonusEnergy the idle
// drift, stopped when the prize was drawn, starts again; otherwise the bonus follows a second
// later.
void GameLotteryLayer::rewardsBgTouchCallBack(eng::Ref*, Touch type) {
    if (type != Touch::ENDED || leaving) return;
    isTouchEnable = true;
    if (eng::Node* ray = GameHelper::getChild(this, "ray_of_light")) ray->setVisible(false);
    setButtonIsTouch(true);
    if (rewardsPanel) rewardsPanel->setTouchEnabled(false);
    if (mainTimeline) mainTimeline->gotoFrameAndPause(kResultPauseFrame);
    if (UserData::getInstance()->getRaffleEnergyNumber() < Lucky::kBonusEnergy) {
        schedule([this](float dt) { updateRewards(dt); }, kIdleKey);
        return;
    }
    // Takes back the opening done by setButtonIsTouch above, and clears the isStopping flag it
    // set; startBonus goes straight to startLottery and relies on this.
    closeForRoll();
    rolling = true;
    GameHelper::addTipUI(TextMgr::VALUE("TID_RAFFLE_MSG"), 30, this, false);
    scheduleOnce([this](float) { startBonus(); }, 1.0f, kBonusKey);
}

// Starts the first of the three free rolls; showRewards starts the other two. The records need no
// clearing here, since the result panel could not be tapped before they were emptied.
void GameLotteryLayer::startBonus() {
    setEnergyImage();
    drawCount = 0;
    sweepPosition = 5;
    isSweepUp = false;
    playEnergyFullRewardsEffect();
    isBonusSequence = true;
    setRewardsInfo();
    startLottery();
    // Emptied now, before anything is paid, so energy won during the bonus counts from 0 and is
    // not wiped out afterwards.
    UserData::getInstance()->setRaffleEnergyNumber(0);
}

// ---- The meter --------------------------------------------------------------------------------

void GameLotteryLayer::setEnergyImage() { Lucky::showEnergyImages(energySegments, UserData::getInstance()->getRaffleEnergyNumber()); }

namespace {

// Finds the left and right bulb, in that order. Either may be null when its ear or bulb is absent,
// so callers skip nulls.
std::array<eng::Node*, 2> bulbsOf(eng::Node* root) {
    std::array<eng::Node*, 2> found{{nullptr, nullptr}};
    if (!root) return found;
    if (eng::Node* ear = root->getChildByName("gift_ear_left")) found[0] = GameHelper::getChild(ear, "lottery_bulb_left");
    if (eng::Node* ear = root->getChildByName("gift_ear_right")) found[1] = GameHelper::getChild(ear, "lottery_bulb_right");
    return found;
}

}  // namespace

void GameLotteryLayer::playEnergyFullRewardsEffect() {
    for (eng::Node* bulb : bulbsOf(child("root"))) {
        if (!bulb) continue;
        if (eng::ActionTimeline* blink = GameHelper::createActionTimeline(Lucky::kBulbFile, "", true)) {
            // The tag is how pauseEnergyFullRewardsEffect finds this blink again.
            blink->setTag(kBulbTag);
            bulb->runAction(blink);
        }
    }
    schedule([this](float dt) { updateEnergyEffect(dt); }, 0.1f, kSweepKey);
}

void GameLotteryLayer::updateEnergyEffect(float) { Lucky::stepEnergySweep(sweepPosition, isSweepUp, energySegments); }

void GameLotteryLayer::pauseEnergyFullRewardsEffect() {
    for (eng::Node* bulb : bulbsOf(child("root"))) {
        if (!bulb) continue;
        // Rewound before the actions are stopped: afterwards the blink could no longer be found by
        // its tag, and the bulb would stay as the blink last left it.
        if (auto* blink = dynamic_cast<eng::ActionTimeline*>(bulb->getActionByTag(kBulbTag))) blink->gotoFrameAndPause(0);
        bulb->stopAllActions();
    }
    // The sweep has to end before the meter is redrawn, or its next step would change the segments
    // again.
    unschedule(kSweepKey);
    setEnergyImage();
    Lucky::showEnergyCount(energySegments, UserData::getInstance()->getRaffleEnergyNumber());
}

// ---- Video, money and the rest ----------------------------------------------------------------

void GameLotteryLayer::updateTime(float) {
    Lucky::showVideoState(videoText, videoButton, redDot, isTouchEnable && canDraw());
}

// Only asks for the video; the draw waits for doVideoCompleted. The time of use is saved as soon
// as a video is shown, whether or not it is watched to the end, while a failed request saves
// nothing and shows a tip instead.
void GameLotteryLayer::tapVideo() {
    if (!Lucky::isVideoAvailable(UserData::getInstance()->getCouponLotteryTime(), eng::Clock::seconds())) return;
    GameHelper::playButtonEffect();
    setTouch(isTouchEnable, false, true, 1.0f);
    if (AdsMgr::getInstance()->showVideo()) {
        SoundMgr::getInstance()->pauseAll();
        doNotification();
        UserData::getInstance()->setCouponLotteryTime(static_cast<double>(eng::Clock::seconds()));
        updateTime(0);
    } else {
        GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), 30, this, false);
    }
}

void GameLotteryLayer::doNotification() {
    eng::UserDefault::getInstance()->setBoolForKey(Lucky::kNotificationKey, true);
    __Notification::localNotification(TextMgr::VALUE("TID_RAFFLE_ADS_0"), Lucky::kVideoCoolDown);
}

// Starts the video draw without a charge, since setUserMoney is not called. Price type 3 marks the
// draw while its prize is chosen; setRewardsInfo then puts the type back to 1.
void GameLotteryLayer::doVideoCompleted(eng::Ref*) {
    if (isGoBuyGold || leaving || !canDraw()) return;
    SoundMgr::getInstance()->resumeEffect(bgSoundId);
    UserData::getInstance()->setRafflePriceType(3);
    initRafflePrice();
    trolleyStart();
}

// Runs the texts from the number on screen to the saved one and remembers the new number even when
// a text is missing. A total that has not changed starts no animation, so repeated notifications
// do no harm.
void GameLotteryLayer::refreshMoney(eng::Ref*) {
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

void GameLotteryLayer::messageCancel(eng::Ref*) {}

void GameLotteryLayer::rewardsSumUp() {}
