// The save: the input as the save's JSON text, enciphered as the game writes it (an input that
// starts with "!" is stored as it is, for the cipher's failures), then read back, queried and
// written again.
#include "core/data/EncryptUtil.h"
#include "core/save/DailyTaskRecords.h"
#include "core/save/UserData.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(save) {
    const bool raw = !input.empty() && input[0] == '!';
    const std::string text = raw ? input.substr(1) : EncryptUtil::encipher(reinterpret_cast<const unsigned char*>(input.data()), input.size());
    fuzz::writeWritable(UserData::kSaveFileName, text);
    UserData* save = UserData::getInstance();
    save->getHeart();
    save->getMaxHeart();
    save->getUserGoldNumber();
    save->getUserDiamondNumber();
    save->getUserTicketNumber();
    save->getRafflePriceType();
    save->getRaffleEnergyNumber();
    save->getUserMusicID();
    save->getUserRoleID();
    for (int id = 0; id < 4; ++id) {
        save->getMusicCollection(id);
        save->getRoleCollection(id);
        save->getLevelIsUnlock(id);
        save->getRoleIsUnlock(id);
        save->getSongHighSocore(id);
        save->getLevelIsNew(id);
        save->getMusicCompletionOrModel(id, 1);
        save->getRoleTaskDate(id, id, "score");
    }
    save->getIsPlayedLevelOne();
    for (CurTask* task : save->getCurTaskDate()) delete task;
    save->heartRestoredLeftTime();
    save->setUserGoldNumber(save->getUserGoldNumber() + 1);  // written back
}
