// Daily-task snapshots, the discount pack, daily allowances and dates, popup and follow
// switches and the settings kept in the save data.
#include <memory>

#include "core/save/DailyTaskRecords.h"
#include "core/save/UserData.h"
#include "core/tables/DailyTaskTable.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"

namespace {

// Daily tasks, the discount pack and small switches and dates are kept here as plain members of
// the save document. A running task has two parts: its state in one of three array slots, and the
// counter values at its start, stored at the document root under the task's ID. Saving a task
// writes both, and the readers rebuild records from them, treating incomplete task lists as no
// tasks at all. The pack's id lists are stored as comma-separated text and split again on reading.
// Key spellings, odd ones included, must stay as existing saves have them.
constexpr const char* kTaskKey = "TASK_KEY";
constexpr const char* kTaskIdKey = "TASK_ID";
constexpr const char* kTaskCompletedKey = "TASK_ISCOMPLETED";
constexpr const char* kTaskGetKey = "TASK_ISGET";
constexpr const char* kStartJumpKey = "START_TASK_JUMPNUMS";
constexpr const char* kStartGlideKey = "START_TASK_GLIDENUMS";
constexpr const char* kStartFlightKey = "START_TASK_FLIGHTNUMS";
constexpr int kTaskSlots = 3;

// The separator goes before every id but the first: 3, 7, 12 become "3,7,12", the form
// getConcessionsGoodsInfo splits on commas.
std::string joinIds(const std::vector<int>& ids) {
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) text += ',';
        text += userDataKey(ids[i]);
    }
    return text;
}

// `entry` must be an object, which the caller checks first. The lookup inserts nothing, and a
// missing or mistyped member counts as false.
bool memberBool(const Json::Value& entry, const char* key) {
    const Json::Value* v = entry.find(key, key + std::char_traits<char>::length(key));
    return v && v->isBool() && v->asBool();
}

}  // namespace

void UserData::saveCurTask(CurTask* task) {
    if (!task) return;
    // Checked before the document is touched: cast to the unsigned array index, -1 would become a
    // huge position.
    if (task->index < 0 || task->index >= kTaskSlots) {
        eng::log("UserData: task %s has slot %d, outside 0..%d; not saved", task->ID.c_str(), task->index,
                 kTaskSlots - 1);
        return;
    }
    Json::Value& tasks = slot({kTaskKey});
    // A new key yields null, which turns into an array on the first indexed write. Any other type
    // must be replaced, as indexing it by number is an error in JsonCpp.
    if (!tasks.isArray() && !tasks.isNull()) {
        eng::log("UserData: \"%s\" is not a list; replaced by one", kTaskKey);
        tasks = Json::Value(Json::arrayValue);
    }
    // Built afresh and assigned whole, so nothing of the slot's former task remains. The fields
    // are copied; the caller keeps `task`.
    Json::Value entry(Json::objectValue);
    entry[kTaskIdKey] = task->ID;
    entry[kTaskCompletedKey] = task->isCompleted;
    entry[kTaskGetKey] = task->isGet;
    tasks[static_cast<Json::ArrayIndex>(task->index)] = entry;  // earlier slots never written stay null
    save();
}

// All or nothing: one bad slot empties the whole result. If slot 2 alone was ever written, the
// array has size 3 and passes the length test, but the null in slot 0 is then refused.
std::vector<CurTask*> UserData::getCurTaskDate() {
    const Json::Value* saved = peek({kTaskKey});
    if (!saved || !saved->isArray() || saved->size() < kTaskSlots) return {};

    // Owned here until all three are whole, so an early return frees those already built.
    std::vector<std::unique_ptr<CurTask>> tasks;
    for (int i = 0; i < kTaskSlots; ++i) {
        const Json::Value& entry = (*saved)[static_cast<Json::ArrayIndex>(i)];
        if (!entry.isObject()) return {};
        const Json::Value* id = entry.find(kTaskIdKey, kTaskIdKey + std::char_traits<char>::length(kTaskIdKey));
        if (!id || !id->isString() || id->asString().empty()) return {};
        auto task = std::make_unique<CurTask>();
        task->ID = id->asString();
        // The slot number is not stored in the entry; it comes from the position in the array.
        task->index = i;
        task->isCompleted = memberBool(entry, kTaskCompletedKey);
        task->isGet = memberBool(entry, kTaskGetKey);
        tasks.push_back(std::move(task));
    }
    std::vector<CurTask*> result;
    // Ownership passes to the caller from here on, who must delete each record.
    for (auto& task : tasks) result.push_back(task.release());
    return result;
}

// Call this when a task starts: it copies the counters as they stand, so a later call would
// overwrite the starting point. With the jump counter at 120, an "action" task stores 120 as its
// start. Other types keep a single counter, named by TasksType. The ID becomes a root key of the
// document, so it must not equal a name used there, such as "user".
void UserData::saveStartTaskCfgDate(DailyTaskCfg& cfg) {
    if (cfg.TasksType != "action") {
        store({cfg.ID, cfg.TasksType}, getLevelDate(cfg, cfg.TasksType), false);
    } else {
        store({cfg.ID, kStartJumpKey}, getLevelDate(cfg, "jump"), false);
        store({cfg.ID, kStartGlideKey}, getLevelDate(cfg, "glide"), false);
        store({cfg.ID, kStartFlightKey}, getLevelDate(cfg, "flight"), false);
    }
    save();
}

void UserData::saveCurTaskDate(DailyTaskCfg& cfg, CurTask* task) {
    // Each of the two calls saves the file. If the first refuses the task, the second still stores
    // the start counters.
    saveCurTask(task);
    saveStartTaskCfgDate(cfg);
}

DailyTaskCfg UserData::getStartTaskCfgDate(const std::string& id) {
    // The row supplies the ID, role, type and level used below; its own target numbers are not
    // copied, so do not take this result for the task's configuration.
    const DailyTaskCfg row = DailyTaskTable::getInstance()->getRow(id);
    DailyTaskCfg start;
    start.ID = id;
    start.RoleID = row.RoleID;
    start.TasksType = row.TasksType;
    start.LevelID = row.LevelID;
    // Written for types other than "action", which fill the three fields below instead; whatever
    // was not stored reads as 0.
    start.CommonNums = readInt({row.ID, row.TasksType}, 0);
    start.JumpNums = readInt({row.ID, kStartJumpKey}, 0);
    start.GlideNums = readInt({row.ID, kStartGlideKey}, 0);
    start.FlightNums = readInt({row.ID, kStartFlightKey}, 0);
    return start;
}

// The last store is the one that saves, so the four parts reach the file together; keep it last if
// parts are added. The date and the bought flag share the "Concessions" object and are not reset
// by a new pack.
void UserData::setConcessionsGoodsInfo(ConcessionsInfo pack) {
    store({"Concessions", "levelID"}, joinIds(pack.levelID), false);
    store({"Concessions", "roleID"}, joinIds(pack.roleID), false);
    store({"Concessions", "coins"}, joinIds(pack.coins), false);
    store({"Concessions", "discount"}, pack.discount, true);
}

ConcessionsInfo UserData::getConcessionsGoodsInfo() {
    ConcessionsInfo pack;
    pack.coins = GameHelper::getPartitionString(readString({"Concessions", "coins"}, ""), ",");
    pack.levelID = GameHelper::getPartitionString(readString({"Concessions", "levelID"}, ""), ",");
    pack.roleID = GameHelper::getPartitionString(readString({"Concessions", "roleID"}, ""), ",");
    pack.discount = readString({"Concessions", "discount"}, "");
    return pack;
}

int UserData::getConcessionsDate() { return readInt({"Concessions", "Date"}, 0); }
void UserData::setConcessionsDate(int day) { store({"Concessions", "Date"}, day, true); }
bool UserData::getIsBuyConcessions() { return readBool({"Concessions", "isBuy"}, false); }
void UserData::setIsBuyConcessions(bool bought) { store({"Concessions", "isBuy"}, bought, true); }

int UserData::getFreeGiftTimes() { return readInt({"FreeGift", "Times"}, 3); }
void UserData::setFreeGiftTimes(int times) { store({"FreeGift", "Times"}, times, true); }
int UserData::getUserShareTimes() { return readInt({"User", "shareTimes"}, 1); }
void UserData::setUserShareTimes(int times) { store({"User", "shareTimes"}, times, true); }
int UserData::getFreeSosTimes() { return readInt({"User", "FreeSosTimes"}, 3); }
void UserData::setFreeSosTimes(int times) { store({"User", "FreeSosTimes"}, times, true); }

// Kept as decimal text, not as a JSON number; a member of another type reads as 0.
long UserData::getDailyQuestTime() { return readDecimal({"dailyQuestTime"}, 0); }
void UserData::setDailyQuestTime(long time) { storeDecimal({"dailyQuestTime"}, time); }
int UserData::getRunGameDate() { return readInt({"runGameDate"}, 0); }
void UserData::setRunGameDate(int day) { store({"runGameDate"}, day, true); }
double UserData::getCouponLotteryTime() { return readDouble({"couponLottery"}, 0); }
// Not saved by itself; the value reaches the file with the next setter that saves.
void UserData::setCouponLotteryTime(double time) { store({"couponLottery"}, time, false); }
double UserData::getResurgenceTime() { return readDouble({"resurgence"}, 0); }
void UserData::setResurgenceTime(double time) { store({"resurgence"}, time, false); }

// One time per key inside a root object "StartingUpTime", apart from the single value of the same
// name under "User".
long UserData::getStartingUpBykey(std::string key) { return readDecimal({"StartingUpTime", key}, 0); }
void UserData::setStartingUpBykey(long value, std::string key) { storeDecimal({"StartingUpTime", key}, value); }
long UserData::getUserStartingUpTime() { return readDecimal({"User", "StartingUpTime"}, 0); }
void UserData::setUserStartingUpTime(long time) { storeDecimal({"User", "StartingUpTime"}, time); }
long UserData::getUserHandsetRunTime() { return readDecimal({"User", "HandsetRunTime"}, 0); }
void UserData::setUserHandsetRunTime(long time) { storeDecimal({"User", "HandsetRunTime"}, time); }

// A popup name never stored counts as enabled.
bool UserData::getIsShowPopup(std::string name) { return readBool({"showPopup", name}, true); }
void UserData::setIsShowPopup(std::string name, bool show) { store({"showPopup", name}, show, true); }
bool UserData::getIsShowRecommend() { return readBool({"User", "isShowRecommend"}, true); }
void UserData::setIsShowRecommend(bool shown) { store({"User", "isShowRecommend"}, shown, true); }
// Stores the player's switch alone. The matching getter also requires both online settings, so
// true here does not by itself make the promotion appear.
void UserData::setIsCanShowTovaskRedPaper(bool canShow) {
    store({"User", "isCanShowTovaskRedPaper"}, canShow, true);
}
bool UserData::getIsFollowed() { return readBool({"User", "isFollowed"}, false); }
void UserData::setIsFollowed(bool followed) { store({"User", "isFollowed"}, followed, true); }
bool UserData::getIsShowCommunityRedDot() { return readBool({"User", "isShowCommunitRedDot"}, true); }
void UserData::setIsShowCommunityRedDot(bool show) { store({"User", "isShowCommunitRedDot"}, show, true); }
bool UserData::getRateFollowTurn() { return readBool({"User", "rateFollowTurn"}, true); }
void UserData::setRateFollowTurn(bool turn) { store({"User", "rateFollowTurn"}, turn, true); }
int UserData::getRateFollowDay() { return readInt({"User", "rateFollowDay"}, 0); }
void UserData::setRateFollowDay(int day) { store({"User", "rateFollowDay"}, day, true); }

bool UserData::getUserIsShake() { return readBool({"player", "isShake"}, true); }
void UserData::setUserIsShake(bool shake) { store({"player", "isShake"}, shake, true); }
bool UserData::getIsShowLoadingTips() { return readBool({"isShowLoadingTips"}, true); }
void UserData::setIsShowLoadingTips(bool show) { store({"isShowLoadingTips"}, show, true); }
// The defaults of the three judge values rise from 20 through 40 to 60. Their keys differ in the
// case of the first letter, and each must match its setter.
int UserData::getPerfectJudge() { return readInt({"perfectJudge"}, 20); }
void UserData::setPerfectJudge(int judge) { store({"perfectJudge"}, judge, true); }
int UserData::getCoolJudge() { return readInt({"CoolJudge"}, 40); }
void UserData::setCoolJudge(int judge) { store({"CoolJudge"}, judge, true); }
int UserData::getPassJudge() { return readInt({"PassJudge"}, 60); }
void UserData::setPassJudge(int judge) { store({"PassJudge"}, judge, true); }
