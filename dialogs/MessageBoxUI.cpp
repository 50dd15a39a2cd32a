/*
 * Shows one dialog for ten money questions, with `mode` choosing the texts, the visible buttons
 * and what the confirm button does. init() loads the widgets and setText() fills them; button
 * touches and the Back key then end in pressBack(), pressCancel() or deductionUserMoney(). When
 * money is short, moveTo() turns the open box into mode 1 or 2 instead of opening another. Results
 * reach the caller as notifications and changes in UserData. All boxes share a live count, which
 * decides when the "box open" flag in UserData may fall.
 */
#include "dialogs/MessageBoxUI.h"

#include <utility>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameResurrection.h"
#include "economy/GameLuckyDrawLayer.h"
#include "economy/GameShopLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kTitleFontSizeFragments = 25;
constexpr char kOpenFlagTimer[] = "MessageBoxUI.openFlag";
int gLiveBoxes = 0;       // boxes between init and destruction
char gOpenFlagOwner = 0;  // the timer's target: no node, so no scene change ends it

void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }

std::string tid(const char* id) { return TextMgr::VALUE(id); }

// The collection row of a box's target; null (with a log line) when the tables lack it.
LevelCollectionMsg::LevelCollectionInfo* levelRow(int levelId) {
    auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(levelId);
    if (!row) eng::log("MessageBoxUI: level %d has no collection row; nothing is offered or unlocked", levelId);
    return row;
}

// The role counterpart of levelRow(), with the same null result and log line.
RoleCollectionMsg::RoleCollectionInfo* roleRow(int roleId) {
    auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(roleId);
    if (!row) eng::log("MessageBoxUI: role %d has no collection row; nothing is offered or unlocked", roleId);
    return row;
}

// The box is not handed its target: it takes the level selected in the user data at the time of
// the call. The stored value is a position, which getLevelIdAt turns into a level id.
int currentLevelId() { return GameHelper::getLevelIdAt(UserData::getInstance()->getUserMusicID()); }
int currentRoleId() { return UserData::getInstance()->getUserRoleID(); }

}  // namespace

MessageBoxUI* MessageBoxUI::create(int mode, int gold, int diamonds, bool levelFlag, bool roleFlag,
                                   std::string text) {
    return eng::create<MessageBoxUI>(mode, gold, diamonds, levelFlag, roleFlag, std::move(text));
}

// Rounds up without adding to `gold` first, so large amounts cannot overflow. With G gold to a
// diamond, 2G gives 2, 2G + 1 gives 3 and 0 gives 0.
int MessageBoxUI::diamondsForGold(int gold) {
    return gold / kGoldPerDiamond + (gold % kGoldPerDiamond != 0 ? 1 : 0);
}

MessageBoxUI::MessageBoxUI(int boxMode, int gold, int diamonds, bool level, bool role, std::string name)
    : mode(boxMode), goldAmount(gold), diamondAmount(diamonds), levelFlag(level), roleFlag(role),
      text(std::move(name)) {}

// A box whose init() failed early was not counted and must not lower the count. With two boxes
// alive the first to go only lowers it to 1; the last one schedules the clearing of the flag.
MessageBoxUI::~MessageBoxUI() {
    if (!counted || --gLiveBoxes > 0) return;
    // A timer of the director's own scheduler, not an action of the running scene: modes 3 and
    // 4 replace the scene, which would cancel the action and leave the menus' Back key dead.
    eng::Director* director = eng::Singleton<eng::Director>::peek();
    // No director means no scheduler to wait on, as can happen at shutdown; the flag then stays as
    // it is.
    if (!director) return;
    director->getScheduler()->schedule(
        [](float) {
            // Checked again when the timer fires: a box opened during the hold has raised the
            // count and still needs the flag.
            if (gLiveBoxes == 0) UserData::getInstance()->isMessageBoxOpen = false;
        },
        &gOpenFlagOwner, kOpenFlagHold, 0, 0, false, kOpenFlagTimer);
}

// Counts the box only after the base set-up succeeded, in step with what the destructor takes off.
bool MessageBoxUI::init() {
    if (!eng::Layer::init()) return false;
    ++gLiveBoxes;
    counted = true;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    // Fixed from the first mode. moveTo() changes `mode` later, but the box still knows whether it
    // was opened for a level or a role.
    levelTarget = mode == 3 || mode == 5;
    initMessageBoxUI();
    listenForBackKey([this] { return onBackKeyReleased(); });
    UserData::getInstance()->isMessageBoxOpen = true;
    return true;
}

// If the scene file fails to load, the widget pointers stay null and setText() skips them. It is
// still called, since mode 1 works out its diamond price there.
void MessageBoxUI::initMessageBoxUI() {
    eng::Node* scene = GameHelper::createCsbNode(kSceneFile, "", false);
    if (scene) {
        addChild(scene);
        eng::Node* root = GameHelper::getChild(scene, "root");
        titleText = GameHelper::findWidget<eng::ui::Text>(root, "t_title", kSceneFile);
        describeText = GameHelper::findWidget<eng::ui::Text>(root, "t_describe", kSceneFile);
        cancelButton = GameHelper::findWidget<eng::ui::Button>(root, "b_cancel", kSceneFile);
        defineButton = GameHelper::findWidget<eng::ui::Button>(root, "b_define", kSceneFile);
        defineCenterButton = GameHelper::findWidget<eng::ui::Button>(root, "b_defineCenter", kSceneFile);
        backButton = GameHelper::findWidget<eng::ui::Button>(root, "b_back", kSceneFile);
        // Both confirm buttons share one tag, so either of them runs the same payment.
        const std::pair<eng::ui::Button*, int> buttons[] = {
            {cancelButton, kTagCancel}, {defineButton, kTagDefine}, {defineCenterButton, kTagDefine}, {backButton, kTagBack}};
        for (const auto& [button, tag] : buttons) {
            if (!button) continue;
            button->setTag(tag);
            button->addTouchEventListener(
                [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
        }
    }
    setText();
}

// Collects the texts by mode first and applies them at the end, as it runs again after each
// moveTo(). A title left null keeps the caption the button already has.
void MessageBoxUI::setText() {
    std::string title;
    std::string describe;
    const char* cancelTitle = nullptr;
    const char* defineTitle = nullptr;
    bool buttonsShown = true;
    float titleFontSize = 0;  // 0: as the scene file has it
    switch (mode) {
        case 1:
            // Replaces whatever diamond amount the caller passed, so that text and charge come
            // from the same gold amount.
            diamondAmount = diamondsForGold(goldAmount);
            title = tid("TID_MESSAGE_MONEY_GOLD");
            describe = formatString(tid("TID_MESSAGE_CHIPLACK_GOLD"), diamondAmount, goldAmount);
            cancelTitle = "TID_MESSAGE_BUY_GOLD_CANCEL_BUTTON";
            defineTitle = "TID_MESSAGE_BUY_GOLD_OK_BUTTON";
            break;
        case 2:
            title = tid("TID_MESSAGE_MONEY_DIA");
            describe = formatString(tid("TID_MESSAGE_CHIPLACK_DIA"));
            cancelTitle = "TID_MESSAGE_CANCEL_MONEY";
            defineTitle = "TID_MESSAGE_UNLOCK_MONEY";
            break;
        case 3:
        case 4: {
            // Stays 0 when the tables have no row for the target; levelRow() or roleRow() has then
            // logged it.
            int missing = 0;
            if (mode == 3) {
                const int levelId = currentLevelId();
                if (auto* row = levelRow(levelId)) missing = row->Need_Number - UserData::getInstance()->getMusicCollection(levelId);
            } else {
                const int roleId = currentRoleId();
                if (auto* row = roleRow(roleId)) missing = row->Need_Number - UserData::getInstance()->getRoleCollection(roleId);
            }
            title = formatString(tid(mode == 3 ? "TID_MESSAGE_REPLENISH_LEVEL" : "TID_MESSAGE_REPLENISH_ROLE"), missing);
            titleFontSize = kTitleFontSizeFragments;
            describe = formatString(tid("TID_MESSAGE_CHIPLACK_BUY"), diamondAmount, goldAmount);
            cancelTitle = "TID_MESSAGE_BUTTON_FREE";
            defineTitle = "TID_MESSAGE_UNLOCK";
            break;
        }
        case 5:
        case 6:
            title = tid(mode == 5 ? "TID_MESSAGE_UNLOCK_LEVEL" : "TID_MESSAGE_UNLOCK_ROLE");
            describe = formatString(tid(mode == 5 ? "TID_MESSAGE_CHIPLACK_LEVEL" : "TID_MESSAGE_CHIPLACK_ROLE"), goldAmount);
            cancelTitle = "TID_MESSAGE_CANCEL_BUY";
            defineTitle = "TID_MESSAGE_UNLOCK";
            break;
        case 7:
            title = tid("TID_MESSAGE_MONEY_DIA");
            describe = formatString(tid("TID_MESSAGE_SHOP_DIA_TIPS"));
            // No choice to make in modes 7 and 8: cancel and confirm are hidden, and the box is
            // left by "b_back" or the Back key.
            buttonsShown = false;
            break;
        case 8:
            title = tid("TID_MESSAGE_FRAGMENT_CONVERT_TPIS");
            // Here `text` is the name put into the sentence, and levelFlag only chooses between
            // the level and the role wording.
            describe = formatString(
                tid(levelFlag ? "TID_MESSAGE_FRAGMENT_CONVERT_LEVEL" : "TID_MESSAGE_FRAGMENT_CONVERT_ROLL"), text, goldAmount);
            buttonsShown = false;
            break;
        case 9:
            title = tid("TID_MESSAGE_BUY_GOLD_TITLE");
            describe = formatString(tid("TID_MESSAGE_BUY_GOLD_TIPS"), diamondAmount, goldAmount);
            cancelTitle = "TID_MESSAGE_BUY_GOLD_CANCEL_BUTTON";
            defineTitle = "TID_MESSAGE_BUY_GOLD_OK_BUTTON";
            break;
        case 10:
            title = tid("TID_MESSAGE_GOLD_DOUBLE_TITLE");
            describe = formatString(tid("TID_MESSAGE_GOLD_DOUBLE_TIPS"), goldAmount);
            cancelTitle = "TID_MESSAGE_GOLD_DOUBLE_CANCEL_BUTTON";
            defineTitle = "TID_MESSAGE_GOLD_DOUBLE_OK_BUTTON";
            break;
        default:
            eng::log("MessageBoxUI: mode %d is not one of 1..10; no texts", mode);
            // Leaves before any widget is touched, so an unknown mode shows the scene file's own
            // texts.
            return;
    }
    if (titleText) {
        titleText->setString(title);
        if (titleFontSize > 0) titleText->setFontSize(titleFontSize);
    }
    if (describeText) describeText->setString(describe);
    if (cancelButton) {
        cancelButton->setVisible(buttonsShown);
        if (cancelTitle) cancelButton->setTitleText(tid(cancelTitle));
    }
    if (defineButton) {
        defineButton->setVisible(buttonsShown);
        if (defineTitle) defineButton->setTitleText(tid(defineTitle));
    }
}

// Acts only on a finished touch and routes by tag, not by widget.
void MessageBoxUI::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<eng::ui::Widget*>(sender);
    if (!button) return;
    button->setOpacity(255);
    switch (button->getTag()) {
        case kTagBack:
            if (clickable) pressBack();
            break;
        case kTagDefine:
            // Mode 10 holds this back because its outcome is not known yet: deductionUserMoney()
            // posts it only if the video cannot start.
            if (mode != 10) post(kNotificationBackMenu);
            GameHelper::playButtonEffect();
            deductionUserMoney();
            break;
        case kTagCancel:
            if (clickable) pressCancel();
            break;
        default: break;
    }
}

// Gives false without acting once a press has cleared `clickable`; otherwise it does exactly what
// the back button does.
bool MessageBoxUI::onBackKeyReleased() {
    if (!clickable) return false;
    pressBack();
    return true;
}

void MessageBoxUI::pressBack() {
    // Retained: the box's own removal may free it before the handler returns.
    retain();
    // Mode 8 pays its gold on closing, not on opening. The balance changes before the
    // notifications go out, so their observers read the new value.
    if (mode == 8) {
        UserData* data = UserData::getInstance();
        data->setUserGoldNumber(data->getUserGoldNumber() + goldAmount);
    }
    // Cleared before the notifications, so a second Back press arriving while they run cannot pay
    // or post again.
    clickable = false;
    GameHelper::playButtonEffect();
    post(kNotificationBackMenu);
    post(kNotificationMessageCancel);
    close();
    release();
}

// In modes 3 and 4 this button is the free way to the missing pieces: it leads to the lottery and
// posts nothing. In other modes it reports a cancel, as pressBack() does.
void MessageBoxUI::pressCancel() {
    retain();
    clickable = false;
    GameHelper::playButtonEffect();
    if (mode == 3 || mode == 4) {
        goToLottery();
    } else {
        post(kNotificationBackMenu);
        post(kNotificationMessageCancel);
    }
    close();
    release();
}

void MessageBoxUI::goToLottery() {
    UserData* data = UserData::getInstance();
    // A negative id means that no music is playing. Otherwise the loop is switched off and the
    // sound stopped before the scene changes.
    if (data->playingMusicID >= 0) {
        SoundMgr* sound = SoundMgr::getInstance();
        sound->setLoop(data->playingMusicID, false);
        sound->stopEffect(static_cast<unsigned>(data->playingMusicID), "");
    }
    eng::Scene* scene = eng::Scene::create();
    GameLuckyDrawLayer* lottery = GameLuckyDrawLayer::create();
    if (lottery) {
        scene->addChild(lottery);
        // Tells the lottery whether the player came from a level box (true) or a role box (false).
        lottery->setIsBackMenu(levelTarget);
    }
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, scene));
}

void MessageBoxUI::close() { removeFromParentAndCleanup(true); }

// Gives -1 when the target has no table row, so that the caller can close the box before any money
// is taken.
int MessageBoxUI::offeredTarget() const {
    if (levelTarget) {
        const int levelId = currentLevelId();
        return levelRow(levelId) ? levelId : -1;
    }
    const int roleId = currentRoleId();
    return roleRow(roleId) ? roleId : -1;
}

// Follows levelTarget, not levelFlag or roleFlag, which are used in mode 1 and for the wording of
// mode 8.
void MessageBoxUI::unlockTarget(int id) const {
    if (levelTarget) UserData::getInstance()->setLevelIsUnlock(true, id, true, false);
    else UserData::getInstance()->setRoleIsUnlock(true, id, true, false);
}

// The box stays open and keeps its amounts and flags; only the question changes. On a move to mode
// 1, setText() works out the diamonds anew from goldAmount.
void MessageBoxUI::moveTo(int newMode) {
    mode = newMode;
    setText();
}

// Each press handles the current mode only: it either finishes and closes, or moves to another
// mode and waits for the next press. Where a balance is checked, the check comes before the first
// change, so a move to mode 1 or 2 has spent nothing.
void MessageBoxUI::deductionUserMoney() {
    UserData* data = UserData::getInstance();
    const int gold = data->getUserGoldNumber();
    const int diamonds = data->getUserDiamondNumber();
    switch (mode) {
        case 1: {
            bool unlock = false;
            int levelId = 0;
            int roleId = 0;
            // With a flag set, one payment in diamonds covers the gold, the missing pieces and the
            // unlock. Needing 10 pieces and owning 7 at 5 diamonds each adds 15 diamonds. The
            // unlock's own gold price is taken off goldAmount, as that gold is used up at once.
            if (levelFlag) {
                levelId = currentLevelId();
                if (auto* row = levelRow(levelId)) {
                    diamondAmount += (row->Need_Number - data->getMusicCollection(levelId)) * row->DIAMOUND_NUMBER;
                    goldAmount -= row->GOLD_NUMBER;
                    unlock = true;
                }
            } else if (roleFlag) {
                roleId = currentRoleId();
                if (auto* row = roleRow(roleId)) {
                    diamondAmount += (row->Need_Number - data->getRoleCollection(roleId)) * row->DIAMOUND_NUMBER;
                    goldAmount -= row->GOLD_NUMBER;
                    unlock = true;
                }
            }
            // Compared only after the pieces have been added, so the check covers the full charge.
            if (diamonds < diamondAmount) {
                moveTo(2);
                return;
            }
            data->setUserDiamondNumber(diamonds - diamondAmount);
            // A plain purchase credits all the gold. With an unlock only the rest is credited:
            // goldAmount 500 against a price of 400 leaves 100, while equal amounts leave 0 and
            // the balance is not written.
            if (!unlock || goldAmount != 0) data->setUserGoldNumber(data->getUserGoldNumber() + goldAmount);
            if (unlock && levelFlag) data->setLevelIsUnlock(true, levelId, true, false);
            else if (unlock) data->setRoleIsUnlock(true, roleId, true, false);
            close();
            return;
        }
        case 2: {
            eng::Node* parent = getParent();
            // The shop is added to the box's parent, not to the box, because the box closes right
            // after and would take the shop with it.
            GameShopLayer* shop = parent ? GameShopLayer::create(false) : nullptr;
            if (!shop) {
                eng::log("MessageBoxUI: the currency shop could not be opened");
            } else {
                parent->addChild(shop, kShopZOrder);
                if (auto* revive = dynamic_cast<GameResurrection*>(parent)) {
                    // While this is set, GameResurrection::doVideoCompleted() does not revive, so
                    // a video watched in the shop is not taken for the revive video.
                    revive->setIsGoBuyGold(true);
                } else if (auto* lottery = dynamic_cast<GameLuckyDrawLayer*>(parent)) {
                    lottery->setIsGoBuyGold(true);
                }
            }
            close();
            return;
        }
        case 3:
        case 4: {
            const int id = offeredTarget();
            if (id < 0) {
                close();
                return;
            }
            // Diamonds are checked before gold. A player short of both is sent to mode 2; one
            // short of gold alone goes to mode 1, where diamonds can stand in for it.
            if (diamonds < diamondAmount) {
                moveTo(2);
                return;
            }
            if (gold < goldAmount) {
                moveTo(1);
                return;
            }
            // Both balances have passed by now, so the two charges and the unlock happen together
            // or not at all.
            data->setUserDiamondNumber(diamonds - diamondAmount);
            data->setUserGoldNumber(data->getUserGoldNumber() - goldAmount);
            unlockTarget(id);
            close();
            return;
        }
        case 5:
        case 6: {
            const int id = offeredTarget();
            if (id < 0) {
                close();
                return;
            }
            // Modes 5 and 6 cost gold only, so a shortage leads straight to the offer to buy gold
            // with diamonds.
            if (gold < goldAmount) {
                moveTo(1);
                return;
            }
            data->setUserGoldNumber(gold - goldAmount);
            unlockTarget(id);
            close();
            return;
        }
        case 9:
            data->setUserDiamondNumber(diamonds - diamondAmount);
            data->setUserGoldNumber(data->getUserGoldNumber() + goldAmount);
            close();
            return;
        case 10:
            // A video that cannot start counts as a decline: the caller pays the single amount.
            if (!AdsMgr::getInstance()->showVideo()) {
                post(kNotificationBackMenu);
                post(kNotificationMessageCancel);
            }
            // When the video has started, the box closes without a notification and without
            // touching the balance; the reward is not paid here.
            close();
            return;
        default:  // 7 and 8 close through "b_back"; other modes only posted "backMenu"
            return;
    }
}
