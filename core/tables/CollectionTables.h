// The collection and lottery tables: what a level or role costs in fragments, the lottery's
// prizes, its price steps and the weights of its prize types. Each is a read-only singleton
// filled from its CSV asset on first use; it owns its records for the life of the process and
// hands out pointers into them (null when no row matches). GL thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One row of "raffleRewards.csv".
struct RaffleRewardsInfo {
    int32_t ID = 0;
    std::string FileName;   // sprite frame of the prize
    std::string Award_Sum;  // amount text shown with the prize
    int32_t Probability = 0;
    int32_t Award_Type = 0;  // 1 level fragment, 2 role fragment, 3 energy, 4 gold, 5 diamonds, 6 hearts
    int32_t Level_ID = 0;    // of a type-1 prize
    int32_t Role_ID = 0;     // of a type-2 prize
};

class RaffleRewardsMsg {
public:
    static RaffleRewardsMsg* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    RaffleRewardsInfo* getRaffleInfo(int id) const;
    // The prizes of one type in file order, without level and role fragments already open.
    std::vector<RaffleRewardsInfo*> getRaffleRewardsInType(int type) const;
    // The FileName of the first prize of that level, "" when none.
    std::string getLevelImageName(int levelId) const;

    // Lines of the file, the header included (0 without a file): the bound of the id walk
    // over the prizes.
    int32_t rowCount = 0;

    RaffleRewardsMsg(const RaffleRewardsMsg&) = delete;
    RaffleRewardsMsg& operator=(const RaffleRewardsMsg&) = delete;

private:
    RaffleRewardsMsg();
    ~RaffleRewardsMsg();
    std::vector<RaffleRewardsInfo> records_;
};

class RafflePriceInfoMsg {
public:
    struct RaffleInfo {
        int32_t Expend_way = 0;   // the price step, as the save data stores it
        int32_t Expend_Dia = 0;   // diamonds per draw
        int32_t Expend_gold = 0;  // gold per draw
    };

    static RafflePriceInfoMsg* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();
    RaffleInfo* getRaffleInfo(int way) const;

    RafflePriceInfoMsg(const RafflePriceInfoMsg&) = delete;
    RafflePriceInfoMsg& operator=(const RafflePriceInfoMsg&) = delete;

private:
    RafflePriceInfoMsg();
    ~RafflePriceInfoMsg();
    std::vector<RaffleInfo> records_;
};

class RoleCollectionMsg {
public:
    struct RoleCollectionInfo {
        int32_t Role_ID = 0;
        int32_t Need_Number = 0;      // fragments to unlock; 0 = free
        int32_t GOLD_NUMBER = 0;      // gold the currency box deducts from its payout
        int32_t DIAMOUND_NUMBER = 0;  // diamonds per missing fragment
        int32_t Convert_Gold = 0;     // gold instead of a fragment no longer needed
        std::string File_Name;
        std::string Role_Name;
    };

    static RoleCollectionMsg* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();
    RoleCollectionInfo* getRoleCollectionInfo(int roleId) const;

    RoleCollectionMsg(const RoleCollectionMsg&) = delete;
    RoleCollectionMsg& operator=(const RoleCollectionMsg&) = delete;

private:
    RoleCollectionMsg();
    ~RoleCollectionMsg();
    std::vector<RoleCollectionInfo> records_;
};

class LevelCollectionMsg {
public:
    struct LevelCollectionInfo {
        int32_t MusicID = 0;  // the level id
        int32_t Need_Number = 0;
        int32_t GOLD_NUMBER = 0;
        int32_t Convert_Gold = 0;
        std::string File_Name;
        std::string Music_Name;  // the song's title, also the name of its leaderboard
        std::string LevelImage;  // sprite frame of the cover, without ".png"
        int32_t DIAMOUND_NUMBER = 0;
    };

    static LevelCollectionMsg* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();
    LevelCollectionInfo* getLevelCollectionInfo(int levelId) const;

    LevelCollectionMsg(const LevelCollectionMsg&) = delete;
    LevelCollectionMsg& operator=(const LevelCollectionMsg&) = delete;

private:
    LevelCollectionMsg();
    ~LevelCollectionMsg();
    std::vector<LevelCollectionInfo> records_;
};

class RaffleTypeProbMsg {
public:
    struct RaffleTypeInfo {
        int32_t Type = 0;
        int32_t Probability = 0;  // weight in percent
    };

    static RaffleTypeProbMsg* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();
    RaffleTypeInfo* getRaffleTypeInfo(int type) const;

    // File order; the lottery walks it summing the weights. Points into the table's records.
    std::vector<RaffleTypeInfo*> typeInfos;

    RaffleTypeProbMsg(const RaffleTypeProbMsg&) = delete;
    RaffleTypeProbMsg& operator=(const RaffleTypeProbMsg&) = delete;

private:
    RaffleTypeProbMsg();
    ~RaffleTypeProbMsg();
    std::vector<RaffleTypeInfo> records_;
};
