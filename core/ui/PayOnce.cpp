/*
 * Settles the debt by clearing it before the save data is touched, then adds the amount to one
 * currency.
 */
#include "core/ui/PayOnce.h"

#include "core/save/UserData.h"

int PayOnce::pay() {
    const int amount = owed_;
    owed_ = 0;
    if (amount <= 0) return 0;
    UserData* data = UserData::getInstance();
    if (currency_ == Currency::Gold) {
        data->setUserGoldNumber(data->getUserGoldNumber() + amount);
    } else {
        data->setUserDiamondNumber(data->getUserDiamondNumber() + amount);
    }
    return amount;
}
