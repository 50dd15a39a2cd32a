// The lottery's prizes: the weighted draw of one prize, the amount of each, the result panel's
// six places and the payment of every prize into the save data.
#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PayOnce.h"
#include "dialogs/MessageBoxUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kScreen = "GameLuckyDrawLayer";
// The dialog mode payPrize opens for surplus fragments. settleConvertBoxes deals with open boxes
// of this same mode, so the two have to agree.
constexpr int kConvertMode = 8;
constexpr float kRaise = 150;  // a plain draw's result places stand this much higher

// Gives 0 to n - 1. `n` must not be 0, since the remainder would be undefined; callers with a list
// check that it is not empty first.
uint32_t randomBelow(uint32_t n) { return eng::Random::nextU32() % n; }

}  // namespace

// With weights 10, 0, 30 and r = 10, the sums are 10, 10 and 40, so the third row is chosen: a row
// of weight 0 can't be hit. Weights adding up to only 80 leave r = 80..99 without a row, which
// gives -1.
int GameLuckyDrawLayer::chooseType(const std::vector<RaffleTypeProbMsg::RaffleTypeInfo*>& rows, uint32_t r) {
    int64_t sum = 0;
    for (const RaffleTypeProbMsg::RaffleTypeInfo* row : rows) {
        sum += row->Probability;
        if (static_cast<int64_t>(r) < sum) return row->Type;
    }
    return -1;
}

// The type numbers are those of the switch in payPrize. Energy (3) and hearts (6) have no case of
// their own here and take the default of 1.
int GameLuckyDrawLayer::drawAmount(int type) {
    switch (type) {
        case 1:
        case 2: return 1 + static_cast<int>(randomBelow(2));
        case 4: return 200 + static_cast<int>(randomBelow(300));
        case 5: return 1 + static_cast<int>(randomBelow(3));
        default: return 1;
    }
}

int GameLuckyDrawLayer::drawPrizeType() {
    const std::vector<RaffleTypeProbMsg::RaffleTypeInfo*>& rows = RaffleTypeProbMsg::getInstance()->typeInfos;
    // The limit keeps a table whose weight lies wholly on type 0, or which has no rows, from
    // looping forever.
    for (int attempt = 0; attempt < kMaxTypeDraws; ++attempt) {
        const int type = chooseType(rows, randomBelow(100));
        if (type != -1 && type != 0) return type;  // a gap in the weights or type 0: draw again
    }
    eng::log("%s: \"raffleTypeProb.csv\" chose no prize type in %d draws; a prize of the whole list is taken",
             kScreen, kMaxTypeDraws);
    // A 0 makes drawCandidate answer null, and randomRewards then picks from its whole list with
    // equal chances.
    return 0;
}

const RaffleRewardsInfo* GameLuckyDrawLayer::drawCandidate(int type) {
    if (type == 0) return nullptr;
    std::vector<RaffleRewardsInfo*> candidates = RaffleRewardsMsg::getInstance()->getRaffleRewardsInType(type);
    // This has to come before the pick below, which takes a remainder by the number of candidates.
    if (candidates.empty()) return nullptr;
    return candidates[randomBelow(static_cast<uint32_t>(candidates.size()))];
}

// Returns an index into rewardsList, not a prize ID. The -1 for an empty list is ignored by
// updateSpriteFrame and counts as an unused place in getRewardsByID.
int GameLuckyDrawLayer::randomRewards() {
    if (rewardsList.empty()) {
        eng::log("%s: no prize to draw from an empty prize list", kScreen);
        return -1;
    }
    const RaffleRewardsInfo* pick = drawCandidate(drawPrizeType());
    if (!pick) return static_cast<int>(randomBelow(static_cast<uint32_t>(rewardsList.size())));
    // The candidate comes from a separate table query, so its place in rewardsList is found by ID.
    // If it is not there, index 0 is used, which exists because the list is not empty.
    for (size_t i = 0; i < rewardsList.size(); ++i) {
        if (rewardsList[i]->ID == pick->ID) return static_cast<int>(i);
    }
    return 0;
}

// Fills the result panel and pays in the same pass, so each call pays the current slots again. It
// is meant to run once per draw, from the timer that getRewards sets after the third stop.
void GameLuckyDrawLayer::getRewardsByID() {
    auto valid = [this](int slot) { return slot >= 0 && slot < static_cast<int>(rewardsList.size()); };
    int shown = 0;
    // The valid slots are counted before the main loop because the layout of the first place
    // already depends on the total.
    for (int slot : prizeSlots) shown += valid(slot) ? 1 : 0;
    for (int k = 1; k <= kPrizeSlotCount; ++k) {
        eng::Node* place = rootNode ? GameHelper::findWidget<eng::Node>(rootNode, formatString("reward_base_%d", k), kSceneFile) : nullptr;
        const int slot = prizeSlots[k - 1];
        if (!valid(slot)) {
            if (place) place->setVisible(false);
            continue;
        }
        RaffleRewardsInfo* row = rewardsList[slot];
        // The amount is drawn once and used for both the label and the payment, so the number
        // shown is the number handed to payPrize.
        const int amount = drawAmount(row->Award_Type);
        if (place) {
            if (auto* icon = dynamic_cast<eng::Sprite*>(GameHelper::getChild(place, "energy_debris"))) icon->setSpriteFrame(row->FileName);
            if (auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(place, "t_reward_number"))) {
                label->setString(formatString("X %d", amount));
            }
            place->setVisible(true);
        }
        // Up to three prizes is a plain draw, whose places are raised by kRaise. The raise is
        // added to the current position, so it relies on startLottery putting the first three
        // places and the caption back before each draw; otherwise they would climb by 150 every
        // time.
        if (shown <= 3) {
            isEnergyBonus = false;
            if (place) place->setPositionY(place->getPositionY() + kRaise);
        } else {
            isEnergyBonus = true;
        }
        // Payment does not depend on the place having been found: a prize whose node is lacking in
        // the scene is still paid.
        addUserRewardsData(row, amount);
    }
    if (eng::Node* caption = rootNode ? GameHelper::getChild(rootNode, "reward_text") : nullptr) {
        if (shown <= 3) caption->setPositionY(caption->getPositionY() + kRaise);
        if (auto* label = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(caption, "t_reward_text"))) {
            label->setString(TextMgr::VALUE("TID_RAFFLE_MSG_TPIS"));
        }
    }
}

void GameLuckyDrawLayer::grantCurrency(bool gold, int amount) {
    PayOnce prize(gold ? PayOnce::Currency::Gold : PayOnce::Currency::Diamonds);
    prize.owe(amount);
    prize.pay();
}

// The cap of -1 means no limit, so energy can pass 5 here and the rest carries over to later bonus
// draws. Only type 3 changes the energy, so only then is the meter redrawn.
void GameLuckyDrawLayer::addUserRewardsData(RaffleRewardsInfo* info, int amount) {
    payPrize(this, info, amount, -1, kBoxTag);
    if (info && info->Award_Type == 3) showEnergySegments();
}

void GameLuckyDrawLayer::payPrize(eng::Node* screen, const RaffleRewardsInfo* info, int amount, int energyCap, int boxTag) {
    if (!info || !screen) return;
    UserData* data = UserData::getInstance();
    // Surplus fragments become gold through the converted-fragments box, which credits it when
    // the player dismisses it; without a box the gold is credited here, never lost.
    auto convert = [screen, boxTag](int gold, bool level, const std::string& name) {
        addMade(screen, MessageBoxUI::create(kConvertMode, gold, 0, level, !level, name), kBoxZ, boxTag, kScreen,
                [gold] {
                    eng::log("%s: the converted-fragments box could not be made; its %d gold is credited at once",
                             kScreen, gold);
                    grantCurrency(true, gold);
                });
    };
    switch (info->Award_Type) {
        case 1: {
            const int collected = data->getMusicCollection(info->Level_ID);
            auto* record = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(info->Level_ID);
            if (!record) {
                eng::log("%s: prize %d names level %d, which has no collection row; nothing is paid", kScreen, info->ID, info->Level_ID);
                return;
            }
            // Fragments are surplus when the level is already unlocked or the count before this
            // prize has reached the need. With 9 of 10 collected, a prize of 2 is stored as 11;
            // only the next one turns into gold, for example 2 fragments at 50 gold each give 100.
            if (GameHelper::levelIsUnlock(info->Level_ID) || collected >= record->Need_Number) {
                convert(amount * record->Convert_Gold, true, record->Music_Name);
            } else {
                data->setMusicCollection(info->Level_ID, collected + amount);
            }
            break;
        }
        case 2: {
            // The same rule as for levels, with the role's own table. The count is read anew for
            // each prize, so two prizes of one role in a draw build on each other.
            const int collected = data->getRoleCollection(info->Role_ID);
            auto* record = RoleCollectionMsg::getInstance()->getRoleCollectionInfo(info->Role_ID);
            if (!record) {
                eng::log("%s: prize %d names role %d, which has no collection row; nothing is paid", kScreen, info->ID, info->Role_ID);
                return;
            }
            if (GameHelper::roleIsUnlock(info->Role_ID) || collected >= record->Need_Number) {
                convert(amount * record->Convert_Gold, false, record->Role_Name);
            } else {
                data->setRoleCollection(info->Role_ID, collected + amount);
            }
            break;
        }
        case 3: {
            const int energy = data->getRaffleEnergyNumber() + 1;
            // With a cap of 5, energy 5 plus 1 is stored as 5; with -1 it is stored as 6.
            data->setRaffleEnergyNumber(energyCap >= 0 && energy > energyCap ? energyCap : energy);
            break;
        }
        case 4: grantCurrency(true, amount); break;
        case 5: grantCurrency(false, amount); break;
        case 6: data->addHeart(amount); break;
        // An unknown type pays nothing, though getRewardsByID still shows it with an amount of 1.
        default: break;
    }
}
