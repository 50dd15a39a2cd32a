// The player's whole progress: one JSON document kept enciphered in "userdataVelvo.dt" in the
// writable directory, plus run-time fields that live only while the process runs. Getters
// answer the documented default for a missing or mistyped key; most setters save at once.
// A singleton created on first use; GL thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "core/save/ConcessionsInfo.h"
#include "engine/base/Ref.h"

struct CurTask;
struct DailyTaskCfg;

class UserData : public eng::Ref {
public:
    static constexpr const char* kSaveFileName = "userdataVelvo.dt";
    // Where an unreadable save is kept so that the next save does not destroy it: each under
    // its own number ("userdataVelvo.dt.bad-1", "-2", ...), the last few of them.
    static constexpr const char* kBadSaveFileName = "userdataVelvo.dt.bad";
    static constexpr int kMaxHeart = 15;
    static constexpr double kHeartRestoreSeconds = 300;

    static UserData* getInstance();
    // Forgets the singleton; the next getInstance loads the file again (tests and the host).
    static void destroyInstance();

    // Saves the whole document now.
    void record();
    const Json::Value& getDocument() const { return document; }

    // ---- Hearts: the count the screens see is always full ------------------------------------
    int getHeart();
    int getMaxHeart();
    bool isFullHeart();
    void lostHeart();
    int restoreHeart();
    // Stores the capped count, saves, and posts "NOTIFACATION_HEART_CHGED" 0.3 s later on the
    // running scene (nothing is posted without one).
    void addHeart(int n);
    void fullHeart();
    void setHeart(int n);
    double lastHeartLostTime();
    double heartRestoredLeftTime();  // seconds
    float heartRestoredPercent();

    // ---- Money: setters post "updateMoney" and play the money sound when the amount grows ----
    int getUserGoldNumber();
    void setUserGoldNumber(int n);
    int getUserDiamondNumber();
    void setUserDiamondNumber(int n);
    int getUserTicketNumber();
    void setUserTicketNumber(int n);
    int getRafflePriceType();
    void setRafflePriceType(int type);
    int getRaffleEnergyNumber();
    void setRaffleEnergyNumber(int n);

    // ---- Selection, fragments, unlocks, best scores ------------------------------------------
    int getUserMusicID();  // a position in GameHelper::getLevelIdSort()
    void setUserMusicID(int index);
    int getUserRoleID();
    void setUserRoleID(int roleId);
    int getMusicCollection(int levelId);
    void setMusicCollection(int levelId, int count);
    int getRoleCollection(int roleId);
    void setRoleCollection(int roleId, int count);
    void setLevelIsUnlock(bool unlock, int levelId, bool playSound, bool unused);
    bool getLevelIsUnlock(int levelId);
    void setRoleIsUnlock(bool unlock, int roleId, bool playSound, bool unused);
    bool getRoleIsUnlock(int roleId);
    int getSongHighSocore(int levelId);
    void setSongHighSocore(int levelId, int score);

    // ---- Badges and one-time flags -----------------------------------------------------------
    bool getLevelIsNew(int levelId);
    void setLevelIsNew(int levelId, bool isNew);  // memory only
    bool getRoleIsNew(int roleId);
    void setRoleIsNew(int roleId, bool isNew);  // memory only
    bool getLevelIsReceive(int levelId);
    void setLevelIsReceive(int levelId, bool received);
    bool getIsPlayedLevelOne();
    void setIsPlayedLevelOne(bool played);
    bool getUserIsReceiveLevel();
    void setUsreIsReceiveLevel(bool received);
    bool getUserIsReceiveRole();
    void setUsreIsReceiveRole(bool received);
    bool getIsCanReceiveRole();
    void setIsCanReceiveRole(bool canReceive);

    // ---- Run counters ("complete", "perfect", "good", "jump", "glide", "flight",
    // "Completeness"); the setters change memory only and add up, "Completeness" keeps the most.
    int getLevelDate(int levelId, const std::string& name);
    void setLevelDate(int levelId, const std::string& name, int n);
    int getRoleTaskDate(int roleId, int levelId, const std::string& name);
    void setRoleLevelDate(int roleId, int levelId, const std::string& name, int n);
    // The counter a daily task is measured on: per role and level when its RoleID is not 0.
    int getLevelDate(const DailyTaskCfg& cfg, const std::string& name);

    // ---- Completion and difficulty (1 normal, 2 hard) ----------------------------------------
    int getMusicCompletionOrModel(int levelId, int model);  // percent
    void setMusicCompletionOrModel(int levelId, int model, int completion, bool save);
    void setUserMusicModel(int levelId, int model);
    int getUserMusicModel(int levelId);  // 2 for every level

    // ---- Free runs ---------------------------------------------------------------------------
    bool getMusicIsCanFreeRun(int levelId);
    void setMusicIsCanFreeRun(int levelId, bool canRun);  // memory only
    bool getRoleIsCanFreeRun(int roleId);
    void setRoleIsCanFreeRun(int roleId, bool canRun);  // memory only
    void setIsFreeMusicRuning(bool running) { isFreeMusicRuning = running; }
    bool getIsFreeMusicRuning() const { return isFreeMusicRuning; }
    void setIsFreeRoleRuning(bool running) { isFreeRoleRuning = running; }
    bool getIsFreeRoleRuning() const { return isFreeRoleRuning; }

    // ---- Daily tasks: the three slots and the counters at each task's start ------------------
    void saveCurTask(CurTask* task);
    // Newly allocated records owned by the caller; empty unless three saved tasks are whole.
    std::vector<CurTask*> getCurTaskDate();
    void saveStartTaskCfgDate(DailyTaskCfg& cfg);
    void saveCurTaskDate(DailyTaskCfg& cfg, CurTask* task);
    // The task's row with its start counters in the target fields.
    DailyTaskCfg getStartTaskCfgDate(const std::string& id);

    // ---- Discount pack -----------------------------------------------------------------------
    void setConcessionsGoodsInfo(ConcessionsInfo pack);
    ConcessionsInfo getConcessionsGoodsInfo();
    int getConcessionsDate();  // day of the month
    void setConcessionsDate(int day);
    bool getIsBuyConcessions();
    void setIsBuyConcessions(bool bought);

    // ---- Daily allowances and dates (times in seconds since the epoch) -----------------------
    int getFreeGiftTimes();
    void setFreeGiftTimes(int times);
    int getUserShareTimes();
    void setUserShareTimes(int times);
    int getFreeSosTimes();
    void setFreeSosTimes(int times);
    long getDailyQuestTime();
    void setDailyQuestTime(long time);
    int getRunGameDate();  // day of the month
    void setRunGameDate(int day);
    double getCouponLotteryTime();
    void setCouponLotteryTime(double time);  // memory only
    double getResurgenceTime();
    void setResurgenceTime(double time);  // memory only
    long getStartingUpBykey(std::string key);
    void setStartingUpBykey(long value, std::string key);
    long getUserStartingUpTime();
    void setUserStartingUpTime(long time);
    long getUserHandsetRunTime();
    void setUserHandsetRunTime(long time);

    // ---- Popups, follow, community, rate pacing ----------------------------------------------
    bool getIsShowPopup(std::string name);
    void setIsShowPopup(std::string name, bool show);
    bool getIsShowRecommend();
    void setIsShowRecommend(bool shown);
    bool getIsCanShowTovaskRedPaper();
    void setIsCanShowTovaskRedPaper(bool canShow);
    bool getIsFollowed();
    void setIsFollowed(bool followed);
    bool getIsShowCommunityRedDot();
    void setIsShowCommunityRedDot(bool show);
    bool getRateFollowTurn();
    void setRateFollowTurn(bool turn);
    int getRateFollowDay();  // 0..3
    void setRateFollowDay(int day);

    // ---- Settings ----------------------------------------------------------------------------
    bool getUserIsShake();
    void setUserIsShake(bool shake);
    bool getIsShowLoadingTips();
    void setIsShowLoadingTips(bool show);
    int getPerfectJudge();
    void setPerfectJudge(int judge);
    int getCoolJudge();
    void setCoolJudge(int judge);
    int getPassJudge();
    void setPassJudge(int judge);

    // ---- Run-time fields: accessors (nothing here touches the file) --------------------------
    void setIsTest(bool test) { isTest = test; }
    bool getIsTest() const { return isTest; }
    void setIsCrash(bool crash) { isCrash = crash; }
    bool getIsCrash() const { return isCrash; }
    void setStartBeat(int beat) { startBeat = beat; }
    void setPlayingMusicName(std::string name) { playingMusicName = std::move(name); }
    void setPlayingMusicID(int audioId) { playingMusicID = audioId; }
    void setIsChangeMuisc(bool change) { isChangeMuisc = change; }
    void setGradeValue(int value) { gradeValue = value; }
    int getGradeValue() const { return gradeValue; }
    void setRuningGameIndex(int index) { runingGameIndex = index; }
    void setOpenSelectRoleIndex(int index) { openSelectRoleIndex = index; }
    int getOpenSelectRoleIndex() const { return openSelectRoleIndex; }
    void setIsFollowWechat(bool follow) { isFollowWechat = follow; }
    void setIsRec(bool rec) { isRec = rec; }
    bool getIsRec() const { return isRec; }
    void setIsRecording(bool recording) { isRecording = recording; }
    void setIsSos(bool sos) { isSos = sos; }
    bool getIsSos() const { return isSos; }

    // ---- Run-time fields, read and written directly by the screens ---------------------------
    bool isMessageBoxOpen = false;  // a currency message box is on screen, or went less than 0.1 s ago
    int worldCoverIndex = 1;        // n of "res/common/wd_cover%d.png", 1..5, drawn per process
    int playMode = 1;               // 1 song levels, 2 world-level chart mode
    int chartVariant = 1;           // n of "MusicMap%d.json", 1..3
    int librarySongId = -1;         // chosen catalogue song; -1 = a random one
    std::string chartMusicPath;     // music file of the chosen chart-mode song
    int chartArtLevel = 1;          // level 1..24 whose art a chart-mode run borrows
    bool isTest = false;  // automatic play
    bool isCrash = true;  // collision tests on
    int startBeat = 200;
    std::string playingMusicName;  // menu music now playing
    int playingMusicID = -1;       // audio id (SoundMgr::playMusic) of the menu music playing
    int gradeValue = 0;            // auto-fire offset of the note track
    int runingGameIndex = 0;       // runs started since the process started
    int openSelectRoleIndex = 0;
    bool isFollowWechat = false;
    bool isFollowRewardGiven = false;
    bool isChangeMuisc = true;
    bool isRec = false;
    bool isRecording = false;
    bool isSos = false;
    bool isFreeMusicRuning = false;
    bool isFreeRoleRuning = false;

private:
    using Path = std::initializer_list<std::string>;

    Json::Value document;  // the save document: always an object

    UserData();
    ~UserData() override;
    void load();
    void save();

    // The member at `path`, reached as the game always has: every parent through the mutating
    // access (a missing parent is inserted as null, a null one becomes an object on the way to
    // a deeper key), the leaf only looked at. Null when the leaf is missing, or when a parent
    // holds something other than an object (nothing is inserted then).
    const Json::Value* peek(Path path);
    // The slot at `path`, creating objects on the way; a parent of another type is replaced.
    Json::Value& slot(Path path);
    bool hasMember(const char* key) const;

    int readInt(Path path, int fallback);
    bool readBool(Path path, bool fallback);
    double readDouble(Path path, double fallback);
    std::string readString(Path path, const std::string& fallback);
    // A decimal text such as "1773482400"; `fallback` when missing or not a string.
    long readDecimal(Path path, long fallback);

    template <typename T>
    void store(Path path, const T& value, bool saveNow) {
        slot(path) = Json::Value(value);
        if (saveNow) save();
    }
    void storeDecimal(Path path, long value);
    // Diamonds and tickets: the money sound when the amount grows, then store, announce, save.
    void storeAmount(Path path, int old, int n);
};

// "%d" text of an id, as every key of the document spells it.
std::string userDataKey(int id);
