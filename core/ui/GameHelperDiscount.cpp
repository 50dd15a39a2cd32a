// GameHelper: the daily discount pack.
#include <iterator>

#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

const int kGoldAmounts[] = {4000, 22000, 50000, 170000};
const char* const kDiscountLabels[] = {"6.5", "7", "7.5", "8", "8.5", "9"};

// Enough for any fair draw to leave a repeated pick; only a single candidate can exhaust it.
constexpr int kMaxRedraws = 32;

enum class Good { Level, Role, Gold };

}  // namespace

// The mask fits a table of exactly four amounts, since it yields 0 to 3. An entry added to the
// table would not be drawn until the mask is replaced; the label draw below takes its range from
// its table instead.
int GameHelper::randConcessionsGoldNumber() { return kGoldAmounts[eng::Random::nextU32() & 3]; }

std::string GameHelper::randConcessionsDiscount() {
    return kDiscountLabels[eng::Random::nextU32() % std::size(kDiscountLabels)];
}

int GameHelper::drawConcessionsId(const std::vector<int>& candidates, const std::vector<int>& stored) {
    if (candidates.empty()) return -1;
    int pick = candidates[eng::Random::nextU32() % candidates.size()];
    if (stored.empty()) return pick;
    // Repeats are drawn again, not filtered out, and just the first stored entry counts. With
    // candidates {5} and stored {5, 8}, all 32 redraws give 5 and it is returned with a log line;
    // with stored {8, 5}, the first draw of 5 stands.
    for (int tries = 0; pick == stored.front() && tries < kMaxRedraws; ++tries) {
        pick = candidates[eng::Random::nextU32() % candidates.size()];
    }
    if (pick == stored.front()) {
        eng::log("GameHelper: no discount-pack candidate other than %d after %d draws; offering it again",
                 pick, kMaxRedraws);
    }
    return pick;
}

int GameHelper::randConcessionsLevelID() {
    return drawConcessionsId(getNotUnlockLevelID(), UserData::getInstance()->getConcessionsGoodsInfo().levelID);
}

int GameHelper::randConcessionsRoleID() {
    return drawConcessionsId(getNotUnlockRoleID(), UserData::getInstance()->getConcessionsGoodsInfo().roleID);
}

ConcessionsInfo GameHelper::drawConcessionsInfo(const std::vector<int>& lockedLevels,
                                                const std::vector<int>& lockedRoles,
                                                const ConcessionsInfo& stored) {
    // Starting from a copy carries over whatever the stored pack holds besides the three lists
    // cleared here and the discount set at the end.
    ConcessionsInfo pack = stored;
    pack.coins.clear();
    pack.levelID.clear();
    pack.roleID.clear();
    for (int good = 0; good < 2; ++good) {
        // Counts are compared, not ids: with one locked level, a first good that is a level makes
        // this 1 < 1, so the second good cannot be a level.
        const bool levelLeft = pack.levelID.size() < lockedLevels.size();
        const bool roleLeft = pack.roleID.size() < lockedRoles.size();
        // Of ten values, 0 to 3 ask for a level, 4 to 7 for a role, and 8 and 9 for gold. An
        // exhausted kind gives way to the other before gold: k = 2 with no level left but a role
        // left gives a role.
        const uint32_t k = eng::Random::nextU32() % 10;
        Good kind = Good::Gold;
        if (k <= 3) {
            kind = levelLeft ? Good::Level : roleLeft ? Good::Role : Good::Gold;
        } else if (k <= 7) {
            kind = roleLeft ? Good::Role : levelLeft ? Good::Level : Good::Gold;
        }
        // The level and role picks avoid the stored pack's first entry, not this pack's goods.
        switch (kind) {
            case Good::Level: pack.levelID.push_back(drawConcessionsId(lockedLevels, stored.levelID)); break;
            case Good::Role: pack.roleID.push_back(drawConcessionsId(lockedRoles, stored.roleID)); break;
            case Good::Gold: pack.coins.push_back(randConcessionsGoldNumber()); break;
        }
    }
    pack.discount = randConcessionsDiscount();
    return pack;
}

// The stored pack is read before it is overwritten, because the draw needs it to avoid yesterday's
// first goods.
void GameHelper::randConcessionsInfo() {
    UserData* data = UserData::getInstance();
    ConcessionsInfo pack = drawConcessionsInfo(getNotUnlockLevelID(), getNotUnlockRoleID(),
                                               data->getConcessionsGoodsInfo());
    data->setConcessionsGoodsInfo(pack);
}
