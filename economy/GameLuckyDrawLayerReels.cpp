// The lottery machine's reels (the per-frame step, the stops), the draw start, the result panel
// and its tap, the bonus draw and the energy meter.
#include <array>
#include <cmath>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kPayKey = "GameLuckyDrawLayer.pay";
constexpr const char* kPanelKey = "GameLuckyDrawLayer.panel";
constexpr const char* kBonusKey = "GameLuckyDrawLayer.bonus";
// Each delayed or repeated callback has its own key, so stopping the running light by this one
// leaves the payment, panel and bonus timers alone.
constexpr const char* kSweepKey = "GameLuckyDrawLayer.sweep";
constexpr const char* kParticleFile = "gaming/particle/Start.plist";
// One second at 60 frames per second.
constexpr int kFramesPerLowering = 60;
constexpr float kWinDistance = 10;  // a cell this close to the window's centre is won
// Resting heights of the first three result places, restored before each draw to undo the raise of
// a plain result.
constexpr float kPlaceY[3] = {170.5f, 275.5f, 170.5f};
constexpr float kRewardTextY = 65;
constexpr int kResultPauseFrame = 60;

}  // namespace

const std::vector<eng::ui::ImageView*>& GameLuckyDrawLayer::reelCells(RewardContainer reel) const {
    if (reel == LEFT) return leftCells;
    if (reel == CENTER) return centreCells;
    return rightCells;
}

// ---- The draw start ---------------------------------------------------------------------------

void GameLuckyDrawLayer::startLottery() {
    // The id is kept so that the payment step can stop this sound before the winning sound plays.
    runSoundId = SoundMgr::getInstance()->playEffect("effect/lotteryRun.mp3", false);
    // Slots left at -1 pay nothing. A plain draw fills only the first three, and that is how
    // getRewardsByID tells it from a bonus draw.
    prizeSlots.fill(-1);
    for (int k = 1; k <= 3; ++k) {
        if (eng::Node* place = rootNode ? GameHelper::getChild(rootNode, formatString("reward_base_%d", k)) : nullptr) {
            place->setPositionY(kPlaceY[k - 1]);
        }
    }
    if (eng::Node* caption = rootNode ? GameHelper::getChild(rootNode, "reward_text") : nullptr) {
        caption->setPositionY(kRewardTextY);
    }
    // In the order left, centre, right. Each loses 1 about every second and can stop only at 1, so
    // right gets there after 7 lowerings, centre after 8 and left after 9.
    reelSpeeds = {10.0f, 9.0f, 8.0f};
    stoppedReels = 0;
    isReelsRunning = true;
}

// ---- The per-frame step -----------------------------------------------------------------------

void GameLuckyDrawLayer::update(float) {
    // stepReel counts only steps that end above 0. In a window 1 px high every step would wrap and
    // none would count, so its loop would not end; reelsUsable rules that out.
    if (!reelsUsable) return;
    if (isReelsRunning) {
        const int before = frameCounter;
        frameCounter += 1;
        // True on every 60th running frame. The counter is not reset by startLottery, so the first
        // lowering of a draw can come sooner than a full second.
        if (before >= kFramesPerLowering - 1) {
            frameCounter = 0;
            for (float& speed : reelSpeeds) {
                // The test holds a moving reel at 1 until stepReel stops it, and keeps a stopped
                // reel at 0 instead of going negative.
                if (speed > 1) speed -= 1;
            }
        }
    } else {
        // Between draws the reels drift at 1 px per frame. This also sets stopped reels moving
        // again once the result tap has cleared isReelsRunning.
        reelSpeeds = {1.0f, 1.0f, 1.0f};
    }
    for (RewardContainer reel : {LEFT, CENTER, RIGHT}) {
        if (reelSpeeds[reel] <= 0) continue;
        stepReel(reel);
        if (reel == LEFT) fadeLeftCells();
    }
}

// Moves each cell down one pixel at a time, so that no wrap at the bottom is skipped at higher
// speeds. At speed 3 a cell at 2 goes to 1, reaches 0 and jumps to h, then takes its two remaining
// steps to h - 2.
void GameLuckyDrawLayer::stepReel(RewardContainer reel) {
    const float h = reelWindowSize.height;
    for (eng::ui::ImageView* cell : reelCells(reel)) {
        // The speed is read again after each step: the reel may stop on this cell's wrap.
        for (int taken = 0; taken < static_cast<int>(reelSpeeds[reel]);) {
            const float y = cell->getPositionY() - 1;
            cell->setPositionY(y);
            if (y > 0) {
                ++taken;
                continue;
            }
            // A reel stops only at speed 1 and only when a cell wraps. Setting the speed to 0 ends
            // the loop for this cell and for the cells after it in the same frame.
            if (isReelsRunning && GameHelper::Approximately(reelSpeeds[reel], 1.0f)) {
                // The winner is read before the wrapped cell gets a new prize and goes back to the
                // top.
                getRewards(reel);
                reelSpeeds[reel] = 0;
            }
            updateSpriteFrame(cell);
            cell->setPositionY(h);  // a wrapping step is not counted
        }
    }
}

// Full opacity at the window's centre, falling evenly to 0 at its edges. With h = 200, a cell at
// 150 is 50 off a half of 100, which gives 127.
void GameLuckyDrawLayer::fadeLeftCells() {
    const float h = reelWindowSize.height;
    const float half = h / 2;
    for (eng::ui::ImageView* cell : leftCells) {
        const float y = cell->getPositionY();
        // Inside these bounds the factor stays between 0 and 1, so the result fits the 8-bit
        // opacity.
        if (y <= 0 || y > h) continue;
        cell->setOpacity(static_cast<uint8_t>(static_cast<int>(255 * (1 - std::fabs(half - y) / half))));
    }
}

void GameLuckyDrawLayer::updateSpriteFrame(eng::Node* cell) {
    if (!cell || rewardsList.empty()) return;
    const int index = randomRewards();
    if (index < 0) return;
    // The tag carries the prize index. getRewards reads it when the reel stops, so the icon and
    // the tag must change together.
    cell->setTag(index);
    if (auto* icon = dynamic_cast<eng::Sprite*>(GameHelper::getChild(cell, "s_Rewards"))) {
        icon->setSpriteFrame(rewardsList[index]->FileName);
    }
}

void GameLuckyDrawLayer::initRewardSpriteFrame() {
    if (rewardsList.empty()) return;
    for (RewardContainer reel : {LEFT, CENTER, RIGHT}) {
        for (eng::ui::ImageView* cell : reelCells(reel)) {
            // The opening icons are picked with equal chances, without the type weights, and the
            // cell's tag is left as it is.
            const RaffleRewardsInfo* row = rewardsList[eng::Random::nextU32() % rewardsList.size()];
            if (auto* icon = dynamic_cast<eng::Sprite*>(GameHelper::getChild(cell, "s_Rewards"))) {
                icon->setSpriteFrame(row->FileName);
            }
        }
    }
}

// ---- A reel stops -----------------------------------------------------------------------------

void GameLuckyDrawLayer::getRewards(RewardContainer reel) {
    const float half = reelWindowSize.height / 2;
    eng::ui::ImageView* won = nullptr;
    for (eng::ui::ImageView* cell : reelCells(reel)) {
        if (std::fabs(half - cell->getPositionY()) <= kWinDistance) {
            won = cell;
            break;
        }
    }
    // With no cell near enough to the centre, the slot stays empty and this reel pays nothing.
    prizeSlots[reel] = won ? won->getTag() : -1;
    stoppedReels += 1;
    SoundMgr::getInstance()->playEffect("effect/rewards.mp3", false);
    if (won) {
        if (eng::Node* icon = GameHelper::getChild(won, "s_Rewards")) icon->runAction(eng::Blink::create(1.0f, 8));
    }
    if (isEnergyBonus) {
        // The three extra bonus prizes are drawn again at each reel's stop, so the ones paid are
        // those drawn at the last stop.
        for (int slot = 3; slot < kPrizeSlotCount; ++slot) prizeSlots[slot] = randomRewards();
        pauseEnergyFullRewardsEffect();
    }
    if (stoppedReels != 3) return;
    scheduleOnce(
        [this](float) {
            getRewardsByID();
            SoundMgr* sound = SoundMgr::getInstance();
            if (runSoundId >= 0) sound->stopEffect(static_cast<unsigned>(runSoundId), "");
            sound->playEffect("effect/winning.mp3", false);
            // Without the timeline there is no opening animation to wait for, so the next step is
            // called directly; otherwise the panel would not become tappable and the draw could
            // not be finished.
            if (mainTimeline) mainTimeline->play("opengift", false);
            else onRewardsOver();
        },
        1.0f, kPayKey);
}

// ---- The result panel -------------------------------------------------------------------------

void GameLuckyDrawLayer::onRewardsOver() {
    if (eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create(kParticleFile)) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
        burst->setPosition(eng::Vec2(visibleSize.width * 0.5f, visibleSize.height * 0.56f));
        addChild(burst);
    }
    scheduleOnce(
        [this](float) {
            // The panel takes touches only a second after the burst starts. isResultShown reads
            // this same flag, so it doubles as the record that a result is waiting for its tap.
            if (rewardsPanel) rewardsPanel->setTouchEnabled(true);
        },
        1.0f, kPanelKey);
}

bool GameLuckyDrawLayer::isResultShown() const { return rewardsPanel && rewardsPanel->isTouchEnabled(); }

void GameLuckyDrawLayer::rewardsBgTouchCallBack(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || leaving) return;
    // Reopens the input gate for a normal end of the draw. The bonus branch below closes it again.
    isTouchEnable = true;
    if (eng::Node* ray = GameHelper::getChild(this, "ray_of_light")) ray->setVisible(false);
    setButtonIsTouch(true);
    if (rewardsPanel) rewardsPanel->setTouchEnabled(false);
    if (mainTimeline) mainTimeline->gotoFrameAndPause(kResultPauseFrame);
    isEnergyBonus = false;
    // Read once and handed to startBonus, which takes the 5 off this value a second later.
    const int energy = UserData::getInstance()->getRaffleEnergyNumber();
    if (energy >= kBonusEnergy) {
        isTouchEnable = false;
        GameHelper::addTipUI(TextMgr::VALUE("TID_RAFFLE_MSG"), 30, this, false);
        isEnergyBonus = true;
        scheduleOnce([this, energy](float) { startBonus(energy); }, 1.0f, kBonusKey);
        // Returning here leaves isReelsRunning and drawing set. The stopped reels therefore stand
        // still at speed 0 during the one-second wait instead of drifting, and the draw still
        // counts as under way.
        return;
    }
    isReelsRunning = false;
    drawing = false;
}

// The energy is taken off last, so setEnergyImage still sees a full meter and shows the red
// frames. The first reel stop then redraws the meter from the reduced value: 7 at the tap leaves
// 2.
void GameLuckyDrawLayer::startBonus(int energyAtTap) {
    setEnergyImage();
    sweepPosition = 5;
    isSweepUp = false;
    playEnergyFullRewardsEffect();
    startLottery();
    UserData::getInstance()->setRaffleEnergyNumber(energyAtTap - kBonusEnergy);
}

// ---- The energy meter -------------------------------------------------------------------------

void GameLuckyDrawLayer::showEnergyImages(const std::vector<eng::Node*>& segments, int energy) {
    const bool full = energy >= kBonusEnergy;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (auto* segment = dynamic_cast<eng::Sprite*>(segments[i])) {
            // Frame names count from 1, and all segments share one colour, chosen by whether the
            // meter is full.
            segment->setSpriteFrame(formatString(full ? "energybar_red%d.png" : "energybar_yellow%d.png", static_cast<int>(i) + 1));
        }
    }
}

void GameLuckyDrawLayer::showEnergyCount(const std::vector<eng::Node*>& segments, int energy) {
    // Energy 3 lights the first three segments; a value above the number of segments lights them
    // all.
    for (size_t i = 0; i < segments.size(); ++i) segments[i]->setVisible(static_cast<int>(i) < energy);
}

// The position runs between 0 and 5, and segment `position` is the only one lit, counted from 1.
// Starting at 5 and going down, the ticks give 4, 3, 2, 1, 0, then 1 up to 5; at 0 the whole meter
// is dark.
void GameLuckyDrawLayer::stepEnergySweep(int& position, bool& up, const std::vector<eng::Node*>& segments) {
    position += up ? 1 : -1;
    if (position > 4) up = false;
    else if (position <= 0) up = true;
    for (size_t i = 0; i < segments.size(); ++i) segments[i]->setVisible(static_cast<int>(i) == position - 1);
}

void GameLuckyDrawLayer::setEnergyImage() {
    showEnergyImages(energySegments, UserData::getInstance()->getRaffleEnergyNumber());
}

void GameLuckyDrawLayer::showEnergySegments() {
    showEnergyCount(energySegments, UserData::getInstance()->getRaffleEnergyNumber());
}

namespace {

// The two bulbs of the machine's ears; null where the file lacks one.
std::array<eng::Node*, 2> bulbs(eng::Node* root) {
    std::array<eng::Node*, 2> found{{nullptr, nullptr}};
    if (!root) return found;
    const std::pair<const char*, const char*> names[] = {{"gift_ear_left", "lottery_bulb_left"},
                                                         {"gift_ear_right", "lottery_bulb_right"}};
    for (size_t i = 0; i < 2; ++i) {
        if (eng::Node* ear = root->getChildByName(names[i].first)) found[i] = GameHelper::getChild(ear, names[i].second);
    }
    return found;
}

}  // namespace

void GameLuckyDrawLayer::playEnergyFullRewardsEffect() {
    for (eng::Node* bulb : bulbs(rootNode)) {
        if (!bulb) continue;
        if (eng::ActionTimeline* blink = GameHelper::createActionTimeline(kBulbFile, "", true)) bulb->runAction(blink);
    }
    // Ten ticks of 0.1 s make one full run down and back up, so the light takes a second per
    // round.
    schedule([this](float dt) { updateEnergyEffect(dt); }, 0.1f, kSweepKey);
}

void GameLuckyDrawLayer::updateEnergyEffect(float) { stepEnergySweep(sweepPosition, isSweepUp, energySegments); }

// Ends what playEnergyFullRewardsEffect started. It runs at every reel stop of a bonus draw, so it
// has to allow being called when the effect is already over.
void GameLuckyDrawLayer::pauseEnergyFullRewardsEffect() {
    for (eng::Node* bulb : bulbs(rootNode)) {
        if (!bulb) continue;
        if (eng::ActionTimeline* rest = GameHelper::createActionTimeline(kBulbFile, "", false)) {
            rest->gotoFrameAndPause(0);
            bulb->runAction(rest);
        }
        bulb->stopAllActions();
    }
    // The light sets the visibility of the same segments that showEnergySegments does. If it kept
    // running, its next tick would overwrite the count shown below.
    unschedule(kSweepKey);
    setEnergyImage();
    showEnergySegments();
}
