// Level and role progress of the save data: selection, fragments, unlocks, best scores,
// badges, run counters, completion per difficulty and free runs.
#include <algorithm>
#include <climits>

#include "core/media/SoundMgr.h"
#include "core/save/DailyTaskRecords.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/scene/NotificationCenter.h"

namespace {

// Progress is spread over several top-level objects of the save document, each setter writing the
// path its getter reads. Ids become text keys, and names that differ only in case, such as "user"
// and "User" or "role" and "Role", are separate objects. Some setters save at once; others change
// memory alone, and their values reach the file with the next save of the whole document. Run
// counters are added up there during play, and the daily tasks read them back through the overload
// taking a DailyTaskCfg.
constexpr const char* kUnlockSound = "effect/winning.mp3";

// Listeners get the id on an unlock and -1 on a lock: unlocking 7 posts 7, locking it posts -1.
void postUnlock(const char* name, bool unlock, int id) {
    eng::NotificationCenter::getInstance()->postNotification(name, eng::Integer::create(unlock ? id : -1));
}

// Counters only grow by a run's counts; a sum past the int range stops at its end.
int addCounts(int a, int b) {
    // Widened before adding, since an int sum would overflow before it could be clamped: INT_MAX -
    // 1 plus 5 ends at INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Id 7 gives "free7". Under "role" this sits beside the plain key "7" that holds the fragments, so
// the prefix keeps the two apart.
std::string freeRunKey(int id) { return "free" + userDataKey(id); }
// Id 7 gives "_7_"; existing saves are found by this exact spelling.
std::string completionKey(int levelId) { return "_" + userDataKey(levelId) + "_"; }

}  // namespace

// There are two defaults: 1 while the document has no "user" member, 0 when it has one without
// "musicID".
int UserData::getUserMusicID() {
    if (!hasMember("user")) return 1;
    return readInt({"user", "musicID"}, 0);
}
void UserData::setUserMusicID(int index) { store({"user", "musicID"}, index, true); }
int UserData::getUserRoleID() { return readInt({"user", "roleID"}, 1); }
void UserData::setUserRoleID(int roleId) { store({"user", "roleID"}, roleId, true); }

int UserData::getMusicCollection(int levelId) { return readInt({"music", userDataKey(levelId), "collection"}, 0); }
void UserData::setMusicCollection(int levelId, int count) {
    store({"music", userDataKey(levelId), "collection"}, count, true);
}
int UserData::getRoleCollection(int roleId) { return readInt({"role", userDataKey(roleId), "collection"}, 0); }
void UserData::setRoleCollection(int roleId, int count) {
    store({"role", userDataKey(roleId), "collection"}, count, true);
}

void UserData::setLevelIsUnlock(bool unlock, int levelId, bool playSound, bool) {
    // Every level counts as open, so this records nothing today; the steps stay for a level
    // that would not.
    if (GameHelper::levelIsUnlock(levelId)) return;
    // Stored without saving, so that listeners already find the new flag in memory; the file is
    // written once, at the end.
    store({"levelIsUnlock", userDataKey(levelId)}, unlock, false);
    postUnlock(kNotificationUnlockLevel, unlock, levelId);
    if (playSound) SoundMgr::getInstance()->playEffect(kUnlockSound, false);
    save();
}

// Answers the stored flag alone. The setter leaves it untouched for a level GameHelper counts as
// open, so false here does not mean that the level is closed.
bool UserData::getLevelIsUnlock(int levelId) { return readBool({"levelIsUnlock", userDataKey(levelId)}, false); }

// Unlike the level setter, this has no early return: unlocking a role again posts, saves and, if
// asked, sounds again.
void UserData::setRoleIsUnlock(bool unlock, int roleId, bool playSound, bool) {
    store({"roleIsUnlock", userDataKey(roleId)}, unlock, false);
    if (playSound) SoundMgr::getInstance()->playEffect(kUnlockSound, false);
    postUnlock(kNotificationUnlockRole, unlock, roleId);
    save();
}

bool UserData::getRoleIsUnlock(int roleId) { return readBool({"roleIsUnlock", userDataKey(roleId)}, false); }

int UserData::getSongHighSocore(int levelId) { return readInt({"song", userDataKey(levelId), "high_score"}, 0); }
void UserData::setSongHighSocore(int levelId, int score) {
    store({"song", userDataKey(levelId), "high_score"}, score, true);
}

bool UserData::getLevelIsNew(int levelId) {
    // The answer would be true either way, but the read below would insert the missing parent
    // "Level" as null; leaving here keeps the document unchanged.
    if (!hasMember("Level")) return true;
    return readBool({"Level", "IsNew", userDataKey(levelId)}, true);
}
void UserData::setLevelIsNew(int levelId, bool isNew) { store({"Level", "IsNew", userDataKey(levelId)}, isNew, false); }

bool UserData::getRoleIsNew(int roleId) {
    if (roleId == 1) return false;  // the first role is the player's from the start
    if (!hasMember("Role")) return true;
    return readBool({"Role", "IsNew", userDataKey(roleId)}, true);
}
void UserData::setRoleIsNew(int roleId, bool isNew) { store({"Role", "IsNew", userDataKey(roleId)}, isNew, false); }

bool UserData::getLevelIsReceive(int levelId) {
    if (!hasMember("Level")) return false;
    return readBool({"Level", "IsReceive", userDataKey(levelId)}, false);
}
void UserData::setLevelIsReceive(int levelId, bool received) {
    store({"Level", "IsReceive", userDataKey(levelId)}, received, true);
}
bool UserData::getIsPlayedLevelOne() { return readBool({"Level", "IsPlayedLevelOne"}, false); }
void UserData::setIsPlayedLevelOne(bool played) { store({"Level", "IsPlayedLevelOne"}, played, true); }

bool UserData::getUserIsReceiveLevel() {
    if (!hasMember("user")) return false;
    return readBool({"user", "isReceiveLevel"}, false);
}
void UserData::setUsreIsReceiveLevel(bool received) { store({"user", "isReceiveLevel"}, received, true); }
bool UserData::getUserIsReceiveRole() {
    if (!hasMember("user")) return false;
    return readBool({"user", "isReceiveRole"}, false);
}
void UserData::setUsreIsReceiveRole(bool received) { store({"user", "isReceiveRole"}, received, true); }
bool UserData::getIsCanReceiveRole() { return readBool({"Role", "isCanReceive"}, false); }
void UserData::setIsCanReceiveRole(bool canReceive) { store({"Role", "isCanReceive"}, canReceive, true); }

int UserData::getLevelDate(int levelId, const std::string& name) {
    return readInt({"levelDate", userDataKey(levelId), name}, 0);
}

void UserData::setLevelDate(int levelId, const std::string& name, int n) {
    const int old = getLevelDate(levelId, name);
    // A best value, not a sum: after 40, a run of 65 stores 65 and a later 50 changes nothing.
    // Other names add up, so "jump" at 12 plus 5 becomes 17.
    if (name == "Completeness") {
        if (old < n) store({"levelDate", userDataKey(levelId), name}, n, false);
        return;
    }
    store({"levelDate", userDataKey(levelId), name}, addCounts(old, n), false);
}

int UserData::getRoleTaskDate(int roleId, int levelId, const std::string& name) {
    return readInt({"roleLevelDate", userDataKey(roleId), userDataKey(levelId), name}, 0);
}

void UserData::setRoleLevelDate(int roleId, int levelId, const std::string& name, int n) {
    const int sum = addCounts(getRoleTaskDate(roleId, levelId, name), n);
    store({"roleLevelDate", userDataKey(roleId), userDataKey(levelId), name}, sum, false);
}

// A RoleID of 0 measures the task on the level's counters whatever the role; any other value uses
// the counters of that role on that level.
int UserData::getLevelDate(const DailyTaskCfg& cfg, const std::string& name) {
    if (cfg.RoleID != 0) return getRoleTaskDate(cfg.RoleID, cfg.LevelID, name);
    return getLevelDate(cfg.LevelID, name);
}

int UserData::getMusicCompletionOrModel(int levelId, int model) {
    return readInt({"User", completionKey(levelId), GameHelper::getModelString(model), "completion"}, 0);
}

void UserData::setMusicCompletionOrModel(int levelId, int model, int completion, bool saveNow) {
    // Completion never goes down: with 80 stored, 70 is dropped and nothing is saved even if
    // asked, while 80 is written again and 95 replaces it.
    if (completion < getMusicCompletionOrModel(levelId, model)) return;
    store({"User", completionKey(levelId), GameHelper::getModelString(model), "completion"}, completion, saveNow);
}

void UserData::setUserMusicModel(int levelId, int model) {
    store({"player", completionKey(levelId), "modle"}, model, true);
}

// Every level is played on the hard difficulty; the stored choice is not consulted.
int UserData::getUserMusicModel(int) { return 2; }

// Allowed until a false is stored. The "musci" spelling is part of the save format; correcting it
// would lose the flags already saved.
bool UserData::getMusicIsCanFreeRun(int levelId) { return readBool({"musci", freeRunKey(levelId)}, true); }
void UserData::setMusicIsCanFreeRun(int levelId, bool canRun) { store({"musci", freeRunKey(levelId)}, canRun, false); }
bool UserData::getRoleIsCanFreeRun(int roleId) { return readBool({"role", freeRunKey(roleId)}, true); }
void UserData::setRoleIsCanFreeRun(int roleId, bool canRun) { store({"role", freeRunKey(roleId)}, canRun, false); }
