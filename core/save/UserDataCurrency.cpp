// Hearts, gold, diamonds, tickets and the lottery values of the save data.
#include <algorithm>
#include <cstdint>

#include "core/media/SoundMgr.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"

namespace {

// Hearts and currencies live as members of the save document: getters read them with a default,
// setters store them and save. The heart getters are the exception, answering the fixed maximum
// without looking at the stored count, so what addHeart and setHeart write does not change their
// answer. The gold, diamond and ticket setters compare the new amount with the old one, because
// the sound marks growth alone, and they change memory first and write the file last.
constexpr const char* kHeartKey = "heart";
constexpr const char* kLostHeartTimeKey = "lost_heart_time";
constexpr const char* kMoneySound = "effect/money.mp3";

void postMoneyChanged() { eng::NotificationCenter::getInstance()->postNotification(kNotificationUpdateMoney); }

void playMoneySound() { SoundMgr::getInstance()->playEffect(kMoneySound, false); }

}  // namespace

// Hearts never run short: the count the screens see is the maximum, and spending takes nothing.
int UserData::getHeart() { return kMaxHeart; }
int UserData::getMaxHeart() { return kMaxHeart; }
bool UserData::isFullHeart() { return getHeart() == kMaxHeart; }
void UserData::lostHeart() {}
int UserData::restoreHeart() { return getHeart(); }

void UserData::addHeart(int n) {
    // Counts from the fixed 15, not from the stored value: n = 3 gives 18, stored as 15, while n =
    // -2 stores 13. The sum is 64-bit because a large n would overflow an int before the cap
    // applies.
    const int64_t sum = static_cast<int64_t>(getHeart()) + n;
    store({kHeartKey}, static_cast<int>(std::min<int64_t>(sum, kMaxHeart)), true);

    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    scene->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.3f),
        eng::CallFunc::create([] { eng::NotificationCenter::getInstance()->postNotification(kNotificationHeartChanged); }),
        nullptr));
}

void UserData::fullHeart() { addHeart(kMaxHeart); }

// Stores n as given, without the cap or the delayed notification of addHeart.
void UserData::setHeart(int n) { store({kHeartKey}, n, true); }

double UserData::lastHeartLostTime() { return readDouble({kLostHeartTimeKey}, 0); }

// A heart lost at 1000 with the clock at 1100 leaves 1000 + 300 - 1100 = 200. Nothing clamps the
// result, so it turns negative once 300 seconds have passed.
double UserData::heartRestoredLeftTime() {
    return lastHeartLostTime() + (kHeartRestoreSeconds - static_cast<double>(eng::Clock::seconds()));
}

// The share already waited: 300 s left gives 0, 200 s left gives 200 / -300 * 100 + 100 = 33.3,
// and 0 s left gives 100.
float UserData::heartRestoredPercent() {
    return static_cast<float>(heartRestoredLeftTime() / -kHeartRestoreSeconds * 100 + 100);
}

int UserData::getUserGoldNumber() { return readInt({"user", "goldNumber"}, 888); }

// The gold setter announces the amount before its sound; diamonds and tickets sound first.
void UserData::setUserGoldNumber(int n) {
    // Read before the store, which overwrites the amount the sound test needs.
    const int old = getUserGoldNumber();
    store({"user", "goldNumber"}, n, false);
    postMoneyChanged();
    if (old < n) playMoneySound();
    save();
}

// The caller's getter runs before this body, so `old` is still the previous amount. `path` only
// refers to a list living in the caller's expression; use it during the call and do not keep it.
void UserData::storeAmount(Path path, int old, int n) {
    if (old < n) playMoneySound();
    store(path, n, false);
    postMoneyChanged();
    save();
}

int UserData::getUserDiamondNumber() { return readInt({"user", "diamondNumber"}, 8); }

void UserData::setUserDiamondNumber(int n) { storeAmount({"user", "diamondNumber"}, getUserDiamondNumber(), n); }

int UserData::getUserTicketNumber() { return readInt({"user", "ticketNumber"}, 12); }

void UserData::setUserTicketNumber(int n) { storeAmount({"user", "ticketNumber"}, getUserTicketNumber(), n); }

int UserData::getRafflePriceType() { return readInt({"raffle", "priceType"}, 1); }
void UserData::setRafflePriceType(int type) { store({"raffle", "priceType"}, type, true); }
int UserData::getRaffleEnergyNumber() { return readInt({"raffle", "energyNumber"}, 0); }
void UserData::setRaffleEnergyNumber(int n) { store({"raffle", "energyNumber"}, n, true); }
