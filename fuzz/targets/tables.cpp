// The game's CSV tables, each read by its own manager: the input's first part names the table,
// the second is its text (enciphered here for the tables shipped enciphered, so that the rows
// are reached; the cipher itself has its own target).
#include "chartmode/MusicClassifyMgr.h"
#include "core/data/EncryptUtil.h"
#include "core/media/SoundMgr.h"
#include "core/media/TexturesMgr.h"
#include "core/services/LBMgr.h"
#include "core/tables/ChannelMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/DailyTaskTable.h"
#include "core/tables/PurchaseMgr.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(tables) {
    const std::vector<std::string> parts = fuzz::splitParts(input, 2);
    // Both parts are indexed without a size check, so this relies on splitParts handing back two
    // strings even when the input holds fewer.
    const std::string& name = parts[0];
    const std::string& text = parts[1];
    // The name picks both the form of the file and the manager that reads it. A name that matches
    // none of the branches below is still written under csv/, but then no manager is asked for it.
    const bool enciphered = name == "purchase.csv" || name == "DailyTasks.csv";
    fuzz::writeFixture("csv/" + name, enciphered ? EncryptUtil::encipher(reinterpret_cast<const unsigned char*>(text.data()), text.size())
                                                 : text);
    // The ids run from -1 to 39, 41 in all, so a lookup meets a negative id, zero and, with a
    // table of a few rows, many ids that have no row.
    for (int id = -1; id < 40; ++id) {
        if (name == "channel.csv") {
            ChannelMgr::getInstance()->getName(id);
            ChannelMgr::getInstance()->getAdParameter(id);
        } else if (name == "raffleRewards.csv") {
            RaffleRewardsMsg::getInstance()->getRaffleInfo(id);
            RaffleRewardsMsg::getInstance()->getRaffleRewardsInType(id);
            RaffleRewardsMsg::getInstance()->getLevelImageName(id);
        } else if (name == "rafflePriceInfo.csv") {
            RafflePriceInfoMsg::getInstance()->getRaffleInfo(id);
        } else if (name == "roleCollection.csv") {
            RoleCollectionMsg::getInstance()->getRoleCollectionInfo(id);
        } else if (name == "levelCollection.csv") {
            LevelCollectionMsg::getInstance()->getLevelCollectionInfo(id);
        } else if (name == "raffleTypeProb.csv") {
            RaffleTypeProbMsg::getInstance()->getRaffleTypeInfo(id);
        } else if (name == "lb.csv") {
            LBMgr::getInstance()->getLB(id);
            LBMgr::getInstance()->getUnDataLB();
        } else if (name == "textures.csv") {
            // This lookup takes its key as text, so id 7 is asked for as "7" and id -1 as "-1".
            // The daily task rows below are asked for the same way.
            TexturesMgr::getInstance()->getDef(std::to_string(id));
        } else if (name == "sound.csv") {
            SoundMgr::getInstance()->isSoundOn();
        } else if (name == "purchase.csv") {
            PurchaseMgr::getInstance()->getProducts();
        } else if (name == "DailyTasks.csv") {
            DailyTaskTable::getInstance()->getRow(std::to_string(id));
        } else if (name == "MusicClassify.csv") {
            auto* songs = MusicClassifyMgr::getInstance();
            songs->getMusicInfo(id);
            songs->getNameExpand(id);
            songs->getMusicListByLevelID(id);
        }
    }
    // These queries take no id, so they run once, after the id lookups have gone through the same
    // manager.
    if (name == "channel.csv") ChannelMgr::getInstance()->getChannel();
    if (name == "lb.csv") LBMgr::getInstance()->getLeaderboards();
    if (name == "MusicClassify.csv") MusicClassifyMgr::getInstance()->getIntegralMusicList();
}
