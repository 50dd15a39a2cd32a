// The menu's unlock and ticket dialogs (tag 231), the free gift by video with its award layer,
// and the red-packet popup. The dialogs take every touch beneath them; a gift is drawn before it
// is counted, and a draw that finds nothing grants nothing and gives the menu its input back.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AVOSConfigMgr.h"
#include "core/services/AdsMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"
#include "menus/GameSelectRole.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kDialogFile = "UnlockTipsWindow.csb";
constexpr const char* kAwardFile = "res/scene/obtainAwardLayer.csb";
constexpr const char* kRedPacketFile = "res/scene/TovaskRedPackage.csb";
constexpr int kAwardTag = 25889;
constexpr int kAwardZOrder = 10;
constexpr int kRedPacketTag = 1874;
constexpr int kMessageBoxZOrder = 100;
constexpr int kTipFontSize = 30;
constexpr float kNoVideoLock = 1.0f;
constexpr float kGrantDelay = 1.0f;
constexpr int kTicketPrice = 2;  // diamonds per missing ticket
// A weight table that gives no drawable type a share of 0..99 ends the draw after this many.
constexpr int kMaxDraws = 1000;


eng::Size visible() { return eng::Director::getInstance()->getVisibleSize(); }

template <typename T>
T* find(eng::Node* root, const char* name) {
    // A null root gives null, so callers can pass on a failed lookup without a check of their own.
    return root ? GameHelper::findWidget<T>(root, name, kDialogFile) : nullptr;
}

void setText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* label = find<eng::ui::Text>(root, name)) label->setString(text);
}

// Every button of the dialogs: dimmed while pressed, `action` on release.
void bindButton(eng::ui::Widget* button, std::function<void()> action) {
    // Callers bind the result of a lookup directly, so a button missing from the scene file is
    // simply left unbound.
    if (!button) return;
    button->addTouchEventListener([action = std::move(action)](eng::Ref* sender, TouchType type) {
        auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
        if (!widget) return;
        const bool pressed = type == TouchType::BEGAN || type == TouchType::MOVED;
        // Every event other than a press or a move restores full opacity, so a cancelled touch
        // leaves the button undimmed without running the action.
        widget->setOpacity(pressed ? 100 : 255);
        if (type == TouchType::ENDED) action();
    });
}

// The dialog claims every touch its buttons leave, so nothing beneath it acts.
const char* rewardTextId(int awardType) {
    // The numbers in the ids do not follow the award types: type 1 takes 1, type 2 takes 0, and
    // types 3 to 6 take the number one below their own. Any other type gives null, which
    // watchVideoGetGift turns into an empty text.
    switch (awardType) {
        case 1: return "TID_UI_RAFFLE_1";
        case 2: return "TID_UI_RAFFLE_0";
        case 3: return "TID_UI_RAFFLE_2";
        case 4: return "TID_UI_RAFFLE_3";
        case 5: return "TID_UI_RAFFLE_4";
        case 6: return "TID_UI_RAFFLE_5";
        default: return nullptr;
    }
}

// The node of either dialog, tagged 231 and added to the menu, taking every touch beneath it;
// null (with a log line) without its scene file.
eng::Node* addDialog(eng::Node* menu) {
    eng::Node* dialog = GameHelper::createCsbNode(kDialogFile, "", false);
    if (!dialog) {
        eng::log("GameMenuScene: no \"%s\"; no dialog", kDialogFile);
        return nullptr;
    }
    // closeUnlockDialog finds the dialog by this tag, so both kinds of dialog must carry it.
    dialog->setTag(GameMenuScene::kTagUnlockDialog);
    menu->addChild(dialog);
    GameHelper::swallowTouches(dialog);
    eng::Node* root = GameHelper::getChild(dialog, "root");
    if (root && __Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(root);
    return dialog;
}

// "btn_unlock" shows the price; "btn_freePlay" shows while the level's free run is still offered.
eng::ui::Button* setUpButtons(eng::Node* dialog, int level, int price) {
    if (auto* unlock = find<eng::ui::Button>(dialog, "btn_unlock")) {
        unlock->setTitleText(formatString(TextMgr::VALUE("TID_MESSAGE_UNLOCK_BUY").c_str(), price));
    }
    auto* freePlay = find<eng::ui::Button>(dialog, "btn_freePlay");
    if (freePlay) {
        // startFreeRunVideo clears this flag once a video starts, so a dialog opened after that
        // hides the button until the daily reset renews it.
        freePlay->setVisible(UserData::getInstance()->getMusicIsCanFreeRun(level));
        setText(freePlay, "freeText", TextMgr::VALUE("TID_FREEPLAY_TIPS"));
        setText(freePlay, "tipsText", TextMgr::VALUE("TID_FREEPLAY_LOG"));
    }
    return freePlay;
}

// What a fragment reward needs to know of its level or role.
struct Fragment {
    bool known = false;  // the collection table has the row
    int need = 0;
    int convertGold = 0;
    std::string name;
    int collected = 0;
    bool unlocked = false;
};

// Without a table row the defaults stay, and `known` false is what tells getRewards to grant
// nothing. roleFragment fills the same struct from the role tables, so the caller can treat both
// alike.
Fragment levelFragment(int id) {
    Fragment f;
    if (const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(id)) {
        f = {true, row->Need_Number, row->Convert_Gold, row->Music_Name, UserData::getInstance()->getMusicCollection(id),
             GameHelper::levelIsUnlock(id)};
    }
    return f;
}

Fragment roleFragment(int id) {
    Fragment f;
    if (const auto* row = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(id)) {
        f = {true, row->Need_Number, row->Convert_Gold, row->Role_Name, UserData::getInstance()->getRoleCollection(id),
             GameHelper::roleIsUnlock(id)};
    }
    return f;
}

}  // namespace

// ---- The unlock and ticket dialogs ----------------------------------------------------------

void GameMenuScene::showUnlockLevelUI(int level) {
    // The row is looked up before the dialog is built, since every text and the price depend on
    // it. If either is missing, touch is switched back on, because there will be no dialog whose
    // back button could do it.
    const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(level);
    if (!row) eng::log("GameMenuScene: no collection row for level %d; no unlock dialog", level);
    eng::Node* dialog = row ? addDialog(this) : nullptr;
    if (!dialog) {
        isCanTouch = true;
        return;
    }
    const int collected = UserData::getInstance()->getMusicCollection(level);
    const int missing = row->Need_Number - collected;
    // The price covers only the missing fragments: a row that needs 10 at 5 diamonds each, with 4
    // collected, leaves 6 missing and costs 30.
    const int price = missing * row->DIAMOUND_NUMBER;
    setText(dialog, "t_Title", formatString(TextMgr::VALUE("TID_MESSAGE_REPLENISH_LEVEL").c_str(), missing));
    setText(dialog, "t_quantity", formatString("%d / %d", collected, row->Need_Number));
    setText(dialog, "t_Content", formatString(TextMgr::VALUE("TID_MESSAGE_CHIPLACK_BUY_LEVEL").c_str(), missing, price));
    setText(dialog, "t_tips", TextMgr::VALUE("TID_MESSAGE_CHIPLACK_TIPS"));
    auto* lottery = find<eng::ui::Button>(dialog, "btn_free");
    if (lottery) lottery->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUTTON_FREE"));
    eng::ui::Button* freePlay = setUpButtons(dialog, level, price);

    bindButton(freePlay, [this, level] { startFreeRunVideo(level); });
    bindButton(find<eng::ui::Widget>(dialog, "btn_back"), [this] { closeUnlockDialog(); });
    // Leaves the menu altogether for the lucky draw. The menu music is stopped before the scene is
    // replaced.
    bindButton(lottery, [this] {
        GameHelper::playButtonEffect();
        stopMenuMusic();
        eng::Scene* scene = eng::Scene::create();
        if (GameLuckyDrawLayer* draw = GameLuckyDrawLayer::create()) scene->addChild(draw);
        replaceWithFade(scene);
    });
    // The level and the price are fixed when the dialog opens, so the player pays the amount shown
    // on the button. The diamond balance, by contrast, is read at the moment of the press.
    bindButton(find<eng::ui::Widget>(dialog, "btn_unlock"), [this, dialog, level, price] {
        if (GameHelper::levelIsUnlock(level)) {
            // Already open: the unlock would store nothing, so it takes nothing.
            eng::log("GameMenuScene: level %d is already unlocked; nothing is bought", level);
            closeUnlockDialog();
            return;
        }
        GameHelper::playButtonEffect();
        UserData* user = UserData::getInstance();
        const int diamonds = user->getUserDiamondNumber();
        // A balance equal to the price is enough: 30 diamonds buy at a price of 30, while 29 open
        // the message box and change nothing in the save.
        if (diamonds < price) {
            openScreen(MessageBoxUI::create(2, 0, 0, false, false, ""), kMessageBoxZOrder, kTagOwnBack);
        } else {
            user->setLevelIsUnlock(true, level, true, false);
            user->setUserDiamondNumber(diamonds - price);
        }
        isFreeRunPending = false;
        // Comes last because the dialog owns the button whose listener is running; nothing
        // captured here should be used after the removal.
        dialog->removeFromParentAndCleanup(true);
    });
}

void GameMenuScene::showWorldLevelUI(int level) {
    eng::Node* dialog = addDialog(this);
    if (!dialog) {
        isCanTouch = true;
        return;
    }
    const int tickets = UserData::getInstance()->getUserTicketNumber();
    // Never a negative count: with enough tickets the price is 0, not a gain.
    const int missing = std::max(0, kWorldLevelTickets - tickets);
    // Three missing tickets cost 6 diamonds.
    const int price = kTicketPrice * missing;
    const bool cn = GameHelper::isChinese();
    setText(dialog, "t_Title", cn ? "缺少入场券" : "Not Enough Tickets");
    setText(dialog, "t_quantity", formatString("%d / %d", tickets, kWorldLevelTickets));
    // The two formats take their numbers in opposite order: the Chinese text names the missing
    // tickets first and then the price, the English one the price first. A change to either text
    // has to keep its arguments in step.
    setText(dialog, "t_Content",
            cn ? formatString("你还缺少%d个入场券才能进入世界关卡\n是否消耗%d钻石马上获得？", missing, price)
               : formatString("Do you want to spend %d diamonds to get the %d tickets for the world level?", price,
                              missing));
    setText(dialog, "t_tips", cn ? "可以通过钻石兑换入场券" : "Diamonds exchangeable for tickets");
    auto* free = find<eng::ui::Button>(dialog, "btn_free");
    if (free) {
        free->setTitleText(cn ? "免费门票" : "Free Tickets");
        if (eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName("buy_button_free.png")) {
            mark->setColor(eng::Color3B(0, 0, 0));
            // Half the mark's own width plus 6 keeps a gap of 6 from the button's left edge, so a
            // mark 40 wide is placed at x 26.
            mark->setPosition({mark->getContentSize().width / 2 + 6, free->getContentSize().height / 2});
            free->addChild(mark);
        }
    }
    if (auto* fragment = find<eng::Sprite>(dialog, "s_fragment")) fragment->setTexture("res/common/ticket_icon.png");
    eng::ui::Button* freePlay = setUpButtons(dialog, level, price);

    bindButton(freePlay, [this, level] { startFreeRunVideo(level); });
    // Here "btn_free" starts the same video as "btn_freePlay"; in the fragment dialog the button
    // of that name leads to the lucky draw instead.
    bindButton(free, [this, level] { startFreeRunVideo(level); });
    bindButton(find<eng::ui::Widget>(dialog, "btn_back"), [this] { closeUnlockDialog(); });
    bindButton(find<eng::ui::Widget>(dialog, "btn_unlock"), [this, dialog, price] {
        GameHelper::playButtonEffect();
        UserData* user = UserData::getInstance();
        const int diamonds = user->getUserDiamondNumber();
        if (diamonds < price) {
            openScreen(MessageBoxUI::create(2, 0, 0, false, false, ""), kMessageBoxZOrder);
        } else {
            user->setUserDiamondNumber(diamonds - price);
            user->setUserTicketNumber(user->getUserTicketNumber() + kWorldLevelTickets);
        }
        isFreeRunPending = false;
        dialog->removeFromParentAndCleanup(true);
    });
}

// Only starts the video and notes what it is for; the run itself begins in watchVideoGetGift,
// which reads isFreeRunPending and freeRunLevelId. If no video can be shown, neither is touched
// and the level keeps its free run.
void GameMenuScene::startFreeRunVideo(int level) {
    GameHelper::playButtonEffect();
    if (AdsMgr::getInstance()->showVideo()) {
        SoundMgr::getInstance()->pauseAll();
        // The dialog's own level, whatever the carousel shows.
        UserData::getInstance()->setMusicIsCanFreeRun(level, false);
        freeRunLevelId = level;
        isFreeRunPending = true;
        return;
    }
    setTouch(isCanTouch, false, true, kNoVideoLock);
    GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), kTipFontSize, nullptr, false);
}

void GameMenuScene::closeUnlockDialog() {
    GameHelper::playButtonEffect();
    removeChildByTag(kTagUnlockDialog);
    isCanTouch = true;
    // Drops a free run that was still waiting, so a later call of watchVideoGetGift does not take
    // the player into it.
    isFreeRunPending = false;
}

// ---- The free gift ---------------------------------------------------------------------------

void GameMenuScene::watchVideoGetGift(eng::Ref* /*sender*/) {
    // Returns before either pending flag is read, so a free run or gift that was waiting is still
    // waiting afterwards.
    if (isShopOpen) return;
    // Ends the pause that startFreeRunVideo put on the sound when its video began.
    SoundMgr::getInstance()->resumeAll();
    // A pending free run is settled before any gift and ends the call, so one call never does
    // both. Its flag is cleared before the scene changes.
    if (isFreeRunPending) {
        UserData* data = UserData::getInstance();
        // The world level is played in a mode of its own; for other levels playMode stays as it
        // was.
        if (freeRunLevelId == kWorldLevelId) data->playMode = 2;
        isFreeRunPending = false;
        data->setIsFreeMusicRuning(true);
        replaceWithFade(GameSelectRole::createScene());
        return;
    }
    // Only the video the gift button started pays a gift.
    if (!isGiftVideoPending) return;
    isGiftVideoPending = false;

    // Drawn first: a gift is counted only when there is one to give.
    const int index = randomRewards();
    if (index < 0 || index >= static_cast<int>(rewardsList.size())) {
        eng::log("GameMenuScene: the free gift drew nothing; none is counted");
        isCanTouch = true;
        return;
    }
    SoundMgr::getInstance()->playEffect("effect/winning.mp3", false);
    UserData* data = UserData::getInstance();
    const int left = data->getFreeGiftTimes();
    data->setFreeGiftTimes(left - 1);
    // With one gift left, 0 is stored and the button stops taking touches, so no further gift
    // video can be started from it.
    if (left <= 1 && videoButton) videoButton->setTouchEnabled(false);
    isCanTouch = false;

    eng::Node* award = GameHelper::createCsb(kAwardFile);
    RaffleRewardsInfo* reward = rewardsList[index];
    // Copied because the grant happens kGrantDelay later, and the member is overwritten by the
    // next draw.
    const int amount = giftRewardNumber;
    if (!award) {
        // Without the layer the reward is still given, and the menu takes input again.
        getRewards(reward, amount);
        isCanTouch = true;
        return;
    }
    award->setContentSize(visible());
    award->setTag(kAwardTag);
    eng::ui::Helper::doLayout(award);
    addChild(award, kAwardZOrder);
    if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline(kAwardFile, "open", false)) {
        award->runAction(timeline);
        actionCallback(timeline);
    }

    eng::Node* root = GameHelper::getChild(award, "root");
    if (auto* icon = root ? dynamic_cast<eng::Sprite*>(GameHelper::getChild(root, "energy_debris_2")) : nullptr) {
        icon->setSpriteFrame(reward->FileName);
    }
    std::string number = formatString("x %d", amount);
    // Fragments are shown with the name of their level or role, as in "Name x 2"; other rewards
    // show the number alone.
    if (reward->Award_Type == 1) number = GameHelper::getLevelName(reward->Level_ID) + " " + number;
    if (reward->Award_Type == 2) number = GameHelper::getRoleName(reward->Role_ID) + " " + number;
    const char* textId = rewardTextId(reward->Award_Type);
    std::string text = textId ? TextMgr::VALUE(textId) : std::string();
    if (!GameHelper::isChinese() && amount >= 2) text += "s";
    if (root) {
        setText(root, "t_reward_text", text);
        setText(root, "t_reward_number_2", number);
    }

    auto* background = root ? dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(root, "rewardsBg")) : nullptr;
    if (background) {
        background->setContentSize(visible());
        background->setCascadeOpacityEnabled(false);
        // Touch stays off until the reward is given. A tap removes the layer, and with it the
        // action that does the granting, so an early tap would lose the reward.
        background->setTouchEnabled(false);
        background->addTouchEventListener([this](eng::Ref*, TouchType type) {
            if (type != TouchType::ENDED) return;
            isCanTouch = true;
            removeChildByTag(kAwardTag);
        });
    }
    // The grant runs as an action of the award layer, so it depends on the layer staying in place
    // for kGrantDelay. `background` is part of the same layer and can be used here for that
    // reason.
    award->runAction(eng::Sequence::create(eng::DelayTime::create(kGrantDelay),
                                           eng::CallFunc::create([this, reward, amount, background] {
                                               getRewards(reward, amount);
                                               if (background) background->setTouchEnabled(true);
                                           })));
    // The tap listener is what normally restores isCanTouch, so without a background this second
    // sequence has to do it. It uses the same delay as the grant and is started after it.
    if (!background) {
        // Nothing to tap: the layer closes itself once the reward is given.
        award->runAction(eng::Sequence::create(eng::DelayTime::create(kGrantDelay), eng::CallFunc::create([this] {
                                                   isCanTouch = true;
                                               }),
                                               eng::RemoveSelf::create()));
    }
}

// Draws in two steps: first a type by weight, then one of that type's rows with equal chance. The
// result is an index into rewardsList, or -1 when there is nothing to give, and the amount goes to
// giftRewardNumber.
int GameMenuScene::randomRewards() {
    const std::vector<RaffleTypeProbMsg::RaffleTypeInfo*>& weights = RaffleTypeProbMsg::getInstance()->typeInfos;
    int type = 0;
    // A roll at or above the total of the weights picks no type and is repeated. With weights that
    // add up to 60, rolls 60 to 99 are drawn again.
    for (int draw = 0; draw < kMaxDraws && type == 0; ++draw) {
        const uint32_t x = eng::Random::nextU32();
        int sum = 0;
        for (const RaffleTypeProbMsg::RaffleTypeInfo* row : weights) {
            sum += row->Probability;
            // Compares the roll with the running total, so each row owns a stretch as wide as its
            // weight. With weights 30, 50 and 20, a roll of 45 is not below 30 but is below 80,
            // and picks the second row.
            if (static_cast<int>(x % 100) < sum) {
                type = row->Type;
                break;
            }
        }
    }
    if (type == 0) {
        eng::log("GameMenuScene: the gift's type weights give no type a share of 0..99; no gift drawn");
        return -1;
    }
    // The share of type 3 passes to type 4, which getRewards pays in gold, so no new roll is
    // needed.
    if (type == 3) type = 4;  // the free gift never gives lottery energy
    // Must come before the draws below, which take a remainder by the size of this list; an empty
    // one would mean a division by zero.
    if (rewardsList.empty()) {
        eng::log("GameMenuScene: no reward to draw the gift from");
        return -1;
    }
    const std::vector<RaffleRewardsInfo*> candidates = RaffleRewardsMsg::getInstance()->getRaffleRewardsInType(type);
    // A type with no rows of its own falls back to any reward in the list, always with an amount
    // of 1.
    if (candidates.empty()) {
        giftRewardNumber = 1;
        return static_cast<int>(eng::Random::nextU32() % rewardsList.size());
    }
    const RaffleRewardsInfo* picked = candidates[eng::Random::nextU32() % candidates.size()];
    // Matched by ID and not by pointer, because the caller needs the position in rewardsList while
    // the row was picked from a separate list of candidates.
    auto found = std::find_if(rewardsList.begin(), rewardsList.end(),
                              [picked](const RaffleRewardsInfo* r) { return r->ID == picked->ID; });
    if (found == rewardsList.end()) return 0;
    const uint32_t x = eng::Random::nextU32();
    switch ((*found)->Award_Type) {
        case 1:
        // The amounts are 1 or 2 fragments, 200 to 499 gold, or 1 to 3 diamonds. For gold, an x of
        // 750 leaves 150 after the remainder and gives 350.
        case 2: giftRewardNumber = static_cast<int>(x & 1) + 1; break;
        case 4: giftRewardNumber = static_cast<int>(x % 300) + 200; break;
        case 5: giftRewardNumber = static_cast<int>(x % 3) + 1; break;
        default: giftRewardNumber = 1; break;
    }
    return static_cast<int>(found - rewardsList.begin());
}

// Writes the reward to the save according to its Award_Type. An unlisted type changes nothing, and
// `amount` plays no part for type 3, which always adds a single step.
void GameMenuScene::getRewards(RaffleRewardsInfo* reward, int amount) {
    if (!reward) {
        eng::log("GameMenuScene: no reward to grant");
        return;
    }
    UserData* data = UserData::getInstance();
    switch (reward->Award_Type) {
        case 1:
        case 2: {
            const bool level = reward->Award_Type == 1;
            const int id = level ? reward->Level_ID : reward->Role_ID;
            // Levels and roles share one path from here on; `level` decides which collection is
            // written and which of the two flags the message box receives.
            const Fragment fragment = level ? levelFragment(id) : roleFragment(id);
            if (!fragment.known) {
                eng::log("GameMenuScene: no collection row for %s %d; its fragments are not granted",
                         level ? "level" : "role", id);
                return;
            }
            // Fragments are stored only while the level or role is locked and still short of its
            // need. Otherwise they go to the message box as gold: 2 fragments at 50 gold each are
            // passed as 100.
            if (!fragment.unlocked && fragment.collected < fragment.need) {
                if (level) data->setMusicCollection(id, fragment.collected + amount);
                else data->setRoleCollection(id, fragment.collected + amount);
            } else {
                openScreen(MessageBoxUI::create(8, amount * fragment.convertGold, 0, level, !level, fragment.name),
                           kAwardZOrder, kTagOwnBack);
            }
            break;
        }
        case 3: {
            const int energy = data->getRaffleEnergyNumber();
            // Raffle energy stops at 5: a count of 3 becomes 4, and 4 or anything higher becomes
            // 5.
            data->setRaffleEnergyNumber(energy <= 3 ? energy + 1 : 5);
            break;
        }
        case 4: data->setUserGoldNumber(data->getUserGoldNumber() + amount); break;
        case 5: data->setUserDiamondNumber(data->getUserDiamondNumber() + amount); break;
        case 6: data->addHeart(amount); break;
        default: break;
    }
}

// ---- The red-packet popup --------------------------------------------------------------------

void GameMenuScene::showTovaskRedPaper() {
    eng::Node* popup = GameHelper::createCsb(kRedPacketFile);
    // Returns before isCanTouch is changed, so a missing scene file leaves the menu's input as it
    // was.
    if (!popup) return;
    isCanTouch = false;
    popup->setContentSize(visible());
    popup->setTag(kRedPacketTag);
    eng::ui::Helper::doLayout(popup);
    addChild(popup, GameHelper::kPopupZOrder);
    eng::Node* root = GameHelper::getChild(popup, "root");
    eng::Node* image = root ? GameHelper::getChild(root, "ImageBg") : nullptr;
    // Each lookup depends on the one before, so a gap anywhere in root, "ImageBg" or "ReceiveBT"
    // ends in the single null check below.
    auto* receive = image ? GameHelper::findWidget<eng::ui::Widget>(image, "ReceiveBT", kRedPacketFile) : nullptr;
    if (!receive) {
        // A popup without its one button could never close.
        popup->removeFromParentAndCleanup(true);
        isCanTouch = true;
        return;
    }
    receive->addTouchEventListener([this](eng::Ref*, TouchType type) {
        if (type != TouchType::ENDED) return;
        isCanTouch = true;
        GameHelper::playButtonEffect();
        // The text and the package name are read at the tap, not when the popup opens. That the
        // package is set and installed was checked by runPopupChain before it called this method.
        AVOSConfigMgr* config = AVOSConfigMgr::getInstance();
        __Share::copyMgr(config->getRedpackStr());
        PackageUtil::openApp(config->getRedPackPkgeName());
        // Left to the end because the running listener belongs to a button inside the popup being
        // removed.
        removeChildByTag(kRedPacketTag);
    });
}
