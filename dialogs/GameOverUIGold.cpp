// The results screen's gold: the grant point and its paths (none, at once, the double-gold
// offer, the first full completion's popup), the reward animation and the share reward. Every
// amount goes through the one grant path, paid once.
#include "dialogs/GameOverUI.h"

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameOverReckoning.h"
#include "dialogs/MessageBoxUI.h"
#include "dialogs/RunScreenCommon.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Settles what the run pays and when. inOverCallBack asks reckoning::goldPath for one of four
// paths: nothing, payment at once, the double-gold box or the finish popup. The last two hold the
// screen in their own phase until an answer arrives; an accepted one goes to showRewardsAction,
// whose closing callback pays and returns to Ready. Debts of the run sit in runPayment, so a way
// out can settle them through payOwed. phase tells which callbacks still count, and isCanTouch is
// given back when a path ends.
constexpr int kDoubleGoldMode = 10;
constexpr int kShareReward = 200;

}  // namespace

using run_screen::isEvent;

void GameOverUI::inOverCallBack(eng::Frame* frame) {
    // A null frame passes, which lets the decision be triggered without an animation event; a
    // frame carrying another event is ignored.
    if (frame && !isEvent(frame, "InOverCallBack")) return;
    // Makes the decision happen once: a repeated event finds the phase already moved on.
    if (phase != Phase::Entering) return;
    UserData* data = UserData::getInstance();
    const int role = data->getUserRoleID();
    run_screen::placeRole(dynamic_cast<eng::Sprite*>(child("s_girl")), role);
    // Set before the switch because goldDouble and showFinishLevelRewards replace it with their
    // own phase. The other two paths stay in Ready.
    phase = Phase::Ready;
    const int level = getLevelId();
    // Read before the switch, since the finish path marks the level's reward as received.
    const bool rewardTaken = data->getLevelIsReceive(level);
    switch (reckoning::goldPath(tally(), rewardTaken, data->getUserMusicModel(level), offerDrawn,
                                AdsMgr::getInstance()->isVideoReady(), runGold)) {
        case reckoning::GoldPath::None: break;
        case reckoning::GoldPath::AtOnce:
            runPayment.owe(runGold);
            payOwed();
            break;
        case reckoning::GoldPath::DoubleOffer: goldDouble(); break;
        case reckoning::GoldPath::FinishReward: showFinishLevelRewards(); break;
    }
}

void GameOverUI::grantGold(PayOnce& payment, bool burst) {
    const int paid = payment.pay();
    // With nothing owed there is no count-up and no burst, so callers may call this without
    // checking first.
    if (paid <= 0) return;
    countUpGold(paid);
    if (burst) playCoinBurst();
}

void GameOverUI::countUpGold(int amount) {
    if (auto* gold = dynamic_cast<eng::ui::Text*>(child("t_gold_number"))) {
        GameHelper::upNumbersTextAction(gold, 0, amount, true, true, 10, 1.0f);
    }
}

void GameOverUI::playCoinBurst() {
    eng::Node* gold = child("t_gold_number");
    if (!gold) return;
    eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create(kCoinBurstFile);
    if (!burst) return;  // the particle system logs the missing file
    burst->setAutoRemoveOnFinish(true);
    burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    // The point is in the gold text's own coordinates, from the stored size: 100 by 50 gives (50,
    // 40), centred and near the top.
    burst->setPosition(eng::Vec2(goldTextSize.width * 0.5f, goldTextSize.height * 0.8f));
    gold->addChild(burst);
}

void GameOverUI::payOwed() {
    grantGold(runPayment, true);
    // Closes an open offer so a late cancel or video completion is ignored. Other phases are left
    // to the caller.
    if (phase == Phase::DoubleOffer) phase = Phase::Ready;
}

bool GameOverUI::isDoubleGoldBoxOpen() const { return getChildByTag(kTagDoubleGoldBox) != nullptr; }

void GameOverUI::backOverLayer() {
    // Only a close after the decision counts, never one under the screen's own box or popup,
    // nor in the middle of a reward animation.
    if (phase == Phase::Entering || phase == Phase::FinishPopup || phase == Phase::Rewarding) return;
    // The phase is still DoubleOffer while the box is up, so a different dialog closing over it
    // must not settle the offer.
    if (isDoubleGoldBoxOpen()) return;
    payOwed();
    // During Leaving this does not reopen the screen, because acceptsInput also checks the phase.
    isCanTouch = true;
}

void GameOverUI::messageCancel() {
    // The box declined (or its video could not start): the single amount.
    if (phase != Phase::DoubleOffer) return;
    payOwed();
    isCanTouch = true;
}

void GameOverUI::goldDouble() {
    // Owed before the box is made, so a decline, a failed box or a walk home can each pay the
    // single amount.
    runPayment.owe(runGold);
    phase = Phase::DoubleOffer;
    setTouch(isCanTouch, false, true, kDoubleGoldLock);
    MessageBoxUI* box = MessageBoxUI::create(kDoubleGoldMode, 2 * runGold, 0, false, false, "");
    // The last argument runs when the box cannot be made. It pays and unlocks straight away
    // instead of waiting out kDoubleGoldLock.
    addMade(this, box, kDialogZ, kTagDoubleGoldBox, "GameOverUI", [this] {
        eng::log("GameOverUI: the double-gold box cannot be made; the gold is granted at once");
        payOwed();
        isCanTouch = true;
    });
}

void GameOverUI::doVideoCompleted() {
    // Both kinds of video end here, and the flag is tested first because the favourite's video can
    // finish in a phase other than DoubleOffer.
    if (isLoveVideoPending) {
        loveVideoCompleted();
        return;
    }
    if (phase != Phase::DoubleOffer) return;
    // With a runGold of 30 the box offered 60, and 60 is the amount passed on here. The label is
    // only drawn.
    showRewardsAction("X2", 2 * runGold);
}

void GameOverUI::showFinishLevelRewards() {
    phase = Phase::FinishPopup;
    isCanTouch = false;
    UserData* data = UserData::getInstance();
    const int level = getLevelId();
    eng::Node* popup = GameHelper::createCsbNode(MessageBoxUI::kSceneFile, "", false);
    // Marked before the popup is checked, so the level counts as received on the fallback path
    // too.
    data->setLevelIsReceive(level, true);
    if (!popup) {
        eng::log("GameOverUI: the finish popup cannot be made; its reward is paid at once");
        showRewardsAction("X3", runGold);
        return;
    }
    popup->setTag(kTagFinishPopup);
    addChild(popup, kPopupZ);
    eng::Node* root = GameHelper::getChild(popup, "root");
    auto text = [&](const char* name) { return dynamic_cast<eng::ui::Text*>(root ? GameHelper::getChild(root, name) : nullptr); };
    auto button = [&](const char* name) { return dynamic_cast<eng::ui::Button*>(root ? GameHelper::getChild(root, name) : nullptr); };
    if (auto* title = text("t_title")) title->setString(TextMgr::VALUE("TID_MESSAGE_FINISHLEVEL_TIPS"));
    if (auto* describe = text("t_describe")) {
        describe->setString(formatString(TextMgr::VALUE("TID_MESSAGE_FINISHLEVEL_TITLE"), GameHelper::getLevelName(level), runGold));
    }
    // The popup borrows the message box's scene, so its other buttons are hidden and only the
    // centre one can answer. Closing without the reward is not possible.
    for (const char* name : {"b_back", "CloseBTBg", "b_define", "b_cancel"}) {
        if (eng::Node* node = root ? GameHelper::getChild(root, name) : nullptr) node->setVisible(false);
    }
    bool acted = false;
    if (auto* ok = button("b_defineCenter")) {
        ok->setVisible(true);
        ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_FINISHLEVEL_BUTTON"));
        // The flag lives in the listener's own copy, hence mutable. It turns away a second release
        // that would start another reward animation.
        ok->addTouchEventListener([this, popup, acted](eng::Ref*, eng::ui::Widget::TouchEventType type) mutable {
            if (type != eng::ui::Widget::TouchEventType::ENDED || acted) return;
            acted = true;
            GameHelper::playButtonEffect();
            showRewardsAction("X3", runGold);
            popup->removeFromParent();
        });
    } else {
        eng::log("GameOverUI: the finish popup has no \"b_defineCenter\"; its reward is paid at once");
        popup->removeFromParent();
        showRewardsAction("X3", runGold);
    }
}

void GameOverUI::showRewardsAction(const std::string& label, int amount) {
    // Owed from now: a way out while the animation runs pays it, and its end then pays nothing.
    runPayment.owe(amount);
    phase = Phase::Rewarding;
    isCanTouch = false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* black = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), visible.width, visible.height);
    addChild(black, kPopupZ);
    eng::Sprite* coins = eng::Sprite::createWithSpriteFrameName("buy_gold_1.png");
    // An empty sprite stands in for a missing frame, because the sequence that pays the amount and
    // restores input runs on this node.
    if (!coins) coins = eng::Sprite::create();
    coins->setPosition(eng::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    // Anchored at its right edge on the screen's centre, with the label starting 5 units past that
    // edge, so the two sit side by side around the middle.
    coins->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    coins->setScale(4.0f);
    coins->setOpacity(0);
    // Lets the label, a child of the coins, fade in with them.
    coins->setCascadeOpacityEnabled(true);
    addChild(coins, kPopupZ + 1);
    eng::ui::Text* text = eng::ui::Text::create(label, kFont, 48);
    text->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    const eng::Size size = coins->getContentSize();
    text->setPosition(eng::Vec2(size.width + 5, size.height * 0.5f));
    coins->addChild(text, kPopupZ + 1);
    // The payment comes about 2.8 seconds in: 0.8 waiting, 0.3 appearing, 1.5 of elastic growth
    // and 0.2 of rest.
    coins->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.8f),
        eng::Spawn::create(eng::ScaleTo::create(0.3f, 1.0f), eng::EaseOut::create(eng::FadeTo::create(0.3f, 255), 1.5f)),
        eng::CallFunc::create([] { SoundMgr::getInstance()->playEffect(kNewRecordSound, false); }),
        eng::EaseElasticOut::create(eng::ScaleTo::create(1.5f, 1.5f), 0.3f), eng::DelayTime::create(0.2f),
        eng::CallFunc::create([this, coins, black] {
            coins->removeFromParent();
            black->removeFromParent();
            grantGold(runPayment, true);
            // Once home or restart is chosen, the animation's end must not put the phase back to
            // Ready and reopen input.
            if (phase == Phase::Leaving) return;
            phase = Phase::Ready;
            isCanTouch = true;
        })));
}

void GameOverUI::sharedSuccessful() {
    UserData* data = UserData::getInstance();
    if (data->getUserShareTimes() > 0) {
        // The count drops before the reward is paid. With one share left, this share pays 200 and
        // leaves 0; the next pays nothing and hides the badge.
        data->setUserShareTimes(data->getUserShareTimes() - 1);
        // A separate payment keeps the share reward apart from whatever runPayment still owes.
        PayOnce reward;
        reward.owe(kShareReward);
        grantGold(reward, false);
    } else if (eng::Node* badge = child("overShare")) {
        badge->setVisible(false);
    }
}
